# Helpers of the install and package tests: fail with a message, and check that a new
# installation made by an installed wbctl holds the shared files of the source's install/.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The data files of install/ that a new installation needs (tools that remake them left out),
# as paths relative to install/.
data_files() {
    (cd "$1" && find . -type f ! -path './media/*' ! -name 'make_*' ! -name '*.py' \
        ! -name '*.sh' ! -name '*.cpp' | sed 's|^\./||' | sort)
}

# check_new_installation SITE SOURCE_INSTALL LOG: the pictures, sounds, forms and report
# definitions of a new installation in SITE, against the source's install/ folder.
check_new_installation() {
    local site="$1" src="$2" log="$3"
    grep -q "no pictures folder\|no forms folder" "$log" && fail "init did not find its files: $(cat "$log")"
    local codes="$site/CODES"
    [ -f "$site/RIGEL.INI" ] || fail "no settings file in $site"
    local n=0 f
    for f in "$src"/library/*; do
        cmp -s "$f" "$codes/library/$(basename "$f")" || fail "picture $(basename "$f") not installed"
        n=$((n + 1))
    done
    [ "$n" -gt 0 ] || fail "the source has no pictures"
    for f in TSound01.wav Number00.wav loop1.wav; do
        [ -s "$codes/sounds/$f" ] || fail "sound $f missing"
    done
    for f in "$src"/forms/*.txt; do
        cmp -s "$f" "$codes/$(basename "$f")" || fail "form $(basename "$f") not installed"
    done
    if [ -d "$src/reports" ]; then
        for f in "$src"/reports/*.txt; do
            cmp -s "$f" "$codes/$(basename "$f")" || fail "report $(basename "$f") not installed"
        done
    fi
}
