#!/usr/bin/env bash
# Runs a command and succeeds only when it exits with exactly the expected code, so a
# test built to fail cannot pass by crashing or by the runner's own error.
# usage: expect-exit.sh CODE command [args...]
want=$1
shift
"$@"
rc=$?
if [ "$rc" -ne "$want" ]; then
  echo "$0: expected exit code $want, got $rc" >&2
  exit 1
fi
