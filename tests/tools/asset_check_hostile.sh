#!/bin/sh
# asset_check_hostile.sh ASSET_CHECK DIR SECONDS KILOBYTES: every file of DIR must be refused (exit code 1)
# within SECONDS, with at most KILOBYTES of address space (0: no limit).
tool="$1"; dir="$2"; seconds="$3"; kilobytes="$4"
status=0
for f in "$dir"/*; do
  case "$f" in *.md) continue ;; esac
  out="$(sh -c 'if [ "$1" != 0 ]; then ulimit -v "$1"; fi; exec timeout "$2" "$3" "$4"' - \
        "$kilobytes" "$seconds" "$tool" "$f" 2>/dev/null)"
  rc=$?
  echo "$out (exit code $rc)"
  if [ "$rc" != 1 ]; then
    echo "FAIL: $f should be refused with exit code 1 within $seconds s"
    status=1
  fi
done
exit $status
