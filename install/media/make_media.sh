#!/usr/bin/env bash
# Rebuilds the pictures in install/library/ from make_media.cpp (Qt 6 development package and
# a Thai font needed). The pictures are kept in the repository; run this only to change them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../library"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/make_media.cpp" -o "$tmp/make_media" \
    $(pkg-config --cflags --libs Qt6Widgets)
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$tmp/make_media" "$out"
ls -l "$out"
