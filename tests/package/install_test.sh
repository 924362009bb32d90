#!/usr/bin/env bash
# install_test.sh BUILD SOURCE: `cmake --install` into a temporary prefix puts the programs,
# every data file of install/, the menu entry, its icon and the manual pages in place; the
# installed wbctl, run from another folder with no variable set (and again after the prefix
# has moved, and through a link), makes a new installation with the pictures, sounds, forms
# and report definitions; the installed desktop program starts on it.
set -euo pipefail
BUILD="$1" SRC="$2"
source "$SRC/tests/package/common.sh"
unset WB_INSTALL_DIR
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

cmake --install "$BUILD" --prefix "$tmp/a" >/dev/null
p="$tmp/a"
gui=0
[ -x "$BUILD/weighbridge" ] && gui=1
for prog in wbctl scalesim $([ $gui = 1 ] && echo weighbridge); do
    [ -x "$p/bin/$prog" ] || fail "bin/$prog not installed"
done
while read -r f; do
    cmp -s "$SRC/install/$f" "$p/share/weighbridge/$f" || fail "share/weighbridge/$f not installed"
done < <(data_files "$SRC/install")
[ -z "$(find "$p/share/weighbridge" -name 'make_*' -o -name '*.sh' -o -name '*.cpp')" ] ||
    fail "tools installed with the data"

desktop="$p/share/applications/weighbridge.desktop"
grep -qx 'Name=โปรแกรมชั่งรถบรรทุก' "$desktop" || fail "menu entry has no Thai name"
grep -qx 'TryExec=weighbridge' "$desktop" || fail "menu entry does not run weighbridge"
menu_exec="$(sed -n 's/^Exec=//p' "$desktop")"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[ -f "$p/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon.svg missing"
[ -f "$p/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "icon $icon.png missing"
for page in wbctl scalesim $([ $gui = 1 ] && echo weighbridge); do
    gzip -dc "$p/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1" || fail "man page $page"
done

# From another folder, then moved elsewhere, then through a link in another bin folder.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$p/bin/wbctl" init site1 --admin ADMIN --password 1234 --demo >/dev/null 2>"$tmp/log1" ||
    fail "wbctl init: $(cat "$tmp/log1")"
check_new_installation site1 "$SRC/install" "$tmp/log1"

mv "$tmp/a" "$tmp/b"
mkdir -p "$tmp/links/bin"
ln -s "$tmp/b/bin/wbctl" "$tmp/links/bin/wbctl"
"$tmp/b/bin/wbctl" init site2 --admin ADMIN --password 1234 >/dev/null 2>"$tmp/log2" ||
    fail "moved wbctl init: $(cat "$tmp/log2")"
check_new_installation site2 "$SRC/install" "$tmp/log2"
"$tmp/links/bin/wbctl" init site3 --admin ADMIN --password 1234 >/dev/null 2>"$tmp/log3" ||
    fail "linked wbctl init: $(cat "$tmp/log3")"
check_new_installation site3 "$SRC/install" "$tmp/log3"

# The installed desktop program starts on the new installation and reaches the login.
[ $gui = 1 ] || { echo "install layout ok (no desktop program built)"; exit 0; }
QT_QPA_PLATFORM=offscreen WB_EXIT_AT_LOGIN=1 timeout 60 "$tmp/b/bin/weighbridge" \
    "$tmp/elsewhere/site1/RIGEL.INI" >/dev/null 2>"$tmp/gui.log" ||
    fail "installed weighbridge did not reach the login: $(cat "$tmp/gui.log")"

# Started from the menu (its Exec line, from some other folder), the program reads the
# settings file in the home folder: with none there yet, it writes one there.
mkdir "$tmp/home" "$tmp/cwd"
(cd "$tmp/cwd" && HOME="$tmp/home" PATH="$tmp/b/bin:$PATH" QT_QPA_PLATFORM=offscreen \
    WB_EXIT_AT_LOGIN=1 timeout 60 bash -c "$menu_exec" >/dev/null 2>"$tmp/menu.log") ||
    fail "menu entry did not start the program: $(cat "$tmp/menu.log")"
[ -f "$tmp/home/RIGEL.INI" ] && [ ! -e "$tmp/cwd/RIGEL.INI" ] ||
    fail "menu entry did not run the program in the home folder"
echo "install layout ok"
