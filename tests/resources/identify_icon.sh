#!/bin/sh
# ImageMagick must read the icon file as six images, largest first.
# usage: identify_icon.sh IDENTIFY ICON_FILE
set -eu
expected="256x256 128x128 64x64 48x48 32x32 16x16"
actual=$("$1" -format '%wx%h ' "$2") || { echo "identify could not read $2" >&2; exit 1; }
actual=${actual% }
if [ "$actual" != "$expected" ]; then
  echo "identify reads: $actual" >&2
  echo "expected:       $expected" >&2
  exit 1
fi
echo "identify reads six images: $actual"
