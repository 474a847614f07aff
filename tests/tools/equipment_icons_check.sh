#!/bin/sh
# tools/equipment_icons check: the committed icons match what the templates draw; a changed icon fails.
set -eu
tool="$1"
icons="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$tool" check "$icons" || { echo "FAIL: the committed icons do not match"; exit 1; }
cp "$icons"/*.png "$scratch"/
cp "$scratch/Dagger.png" "$scratch/Katana.png"
if "$tool" check "$scratch" >"$scratch/out.txt"; then echo "FAIL: a changed icon passed"; exit 1; fi
grep -q "Katana.png: .* pixels differ" "$scratch/out.txt" || { cat "$scratch/out.txt"; echo "FAIL: not named"; exit 1; }
rm "$scratch/None.png"
if "$tool" check "$scratch" >"$scratch/out.txt"; then echo "FAIL: a missing icon passed"; exit 1; fi
grep -q "None.png: missing" "$scratch/out.txt" || { cat "$scratch/out.txt"; echo "FAIL: missing not named"; exit 1; }
echo "equipment_icons check: passes on the committed icons, fails on a changed and a missing one"
