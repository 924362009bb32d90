#!/usr/bin/env bash
# package_test.sh BUILD SOURCE: the Debian package builds; dpkg-deb lists its name, its
# dependencies (Qt 6 and ALSA libraries, the Qt platform plugins, the Thai fonts) and the
# files of the install layout; its programs, unpacked anywhere, make a new installation
# with the pictures, sounds, forms and report definitions.
set -euo pipefail
BUILD="$1" SRC="$2"
source "$SRC/tests/package/common.sh"
unset WB_INSTALL_DIR
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$tmp/cpack.log")"
debs=("$tmp"/out/weighbridge_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "no weighbridge_*.deb: $(ls "$tmp/out")"
deb="${debs[0]}"

info="$(dpkg-deb --info "$deb")"
grep -q '^ Package: weighbridge$' <<<"$info" || fail "package name: $info"
depends="$(dpkg-deb --field "$deb" Depends)"
names="$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')"
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins \
    fonts-thai-tlwg libc6 libstdc++6; do
    grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done
if grep -q 'WB_ASOUND:FILEPATH=/' "$BUILD/CMakeCache.txt"; then
    grep -qxF libasound2 <<<"$names" || fail "Depends lacks libasound2: $depends"
fi

contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"
for f in ./usr/bin/weighbridge ./usr/bin/wbctl ./usr/bin/scalesim \
    ./usr/share/applications/weighbridge.desktop \
    ./usr/share/icons/hicolor/scalable/apps/weighbridge.svg \
    ./usr/share/man/man1/wbctl.1.gz ./usr/share/man/man1/scalesim.1.gz \
    ./usr/share/man/man1/weighbridge.1.gz; do
    grep -qx "$f" <<<"$contents" || fail "package lacks $f"
done
while read -r f; do
    grep -qxF "./usr/share/weighbridge/$f" <<<"$contents" || fail "package lacks share/weighbridge/$f"
done < <(data_files "$SRC/install")

dpkg-deb -x "$deb" "$tmp/root"
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$tmp/root/usr/bin/wbctl" init site --admin ADMIN --password 1234 >/dev/null 2>"$tmp/log" ||
    fail "packaged wbctl init: $(cat "$tmp/log")"
check_new_installation site "$SRC/install" "$tmp/log"
echo "package ok: $(basename "$deb")"
