#!/usr/bin/env bash
# The layering check on a scratch copy of the repo: clean it passes; one include of a later library, in a
# source and then in a header, makes it fail and name the include.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
copy="$scratch/repo"
mkdir -p "$copy"
(cd "$root" && git ls-files -co --exclude-standard -z | grep -zv '^build' | xargs -0 tar -cf - 2>/dev/null) |
  tar -xf - -C "$copy"

fail() { echo "FAIL: $*"; exit 1; }

"$copy/scripts/check-layers" "$copy" >"$scratch/clean.txt" || { cat "$scratch/clean.txt"; fail "the clean copy fails"; }

# A source of the move-set library including a fighter header.
sed -i '0,/^#include "src\/movesets\/move_set.h"/s//&\n#include "src\/fighter\/hand.h"/' "$copy/src/movesets/move_set.cpp"
grep -q 'src/fighter/hand.h' "$copy/src/movesets/move_set.cpp" || fail "could not plant the include"
if "$copy/scripts/check-layers" "$copy" >"$scratch/source.txt"; then fail "a planted include in a source passed"; fi
grep -q '^src/movesets/move_set.cpp:[0-9]*: includes src/fighter/hand.h of bw_fighter, which bw_movesets does not link' \
  "$scratch/source.txt" || { cat "$scratch/source.txt"; fail "the source's include is not named"; }

# A core header including a combat header: every core source that reaches it is at fault.
cp "$root/src/movesets/move_set.cpp" "$copy/src/movesets/move_set.cpp"
sed -i '0,/^#pragma once/s||&\n#include "src/combat/blade.h"|' "$copy/src/core/validation_helpers.h"
grep -q 'src/combat/blade.h' "$copy/src/core/validation_helpers.h" || fail "could not plant the header include"
if "$copy/scripts/check-layers" "$copy" >"$scratch/header.txt"; then fail "a planted include in a header passed"; fi
grep -q '^src/core/validation_helpers.h:[0-9]*: includes src/combat/blade.h of bw_combat, which bw_core does not link' \
  "$scratch/header.txt" || { cat "$scratch/header.txt"; fail "the header's include is not named"; }

# The editor sits above the match flow: a modes source including an editor header is at fault.
cp "$root/src/core/validation_helpers.h" "$copy/src/core/validation_helpers.h"
sed -i '0,/^#include "src\/modes\/lobby_player.h"/s//&\n#include "src\/editor\/command_invoker.h"/' "$copy/src/modes/lobby_player.cpp"
grep -q 'src/editor/command_invoker.h' "$copy/src/modes/lobby_player.cpp" || fail "could not plant the editor include"
if "$copy/scripts/check-layers" "$copy" >"$scratch/editor.txt"; then fail "a planted editor include passed"; fi
grep -q '^src/modes/lobby_player.cpp:[0-9]*: includes src/editor/command_invoker.h of bw_editor, which bw_modes does not link' \
  "$scratch/editor.txt" || { cat "$scratch/editor.txt"; fail "the editor include is not named"; }
echo "check-layers: passes clean, fails on planted includes"
