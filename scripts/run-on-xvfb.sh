#!/usr/bin/env bash
# Runs a command on a private virtual X display: run-on-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
# shellcheck source=scripts/xvfb-session.sh
source "$(dirname "$0")/xvfb-session.sh"
trap xvfb_stop EXIT
xvfb_start 1024x768x24
export QT_QPA_PLATFORM=xcb
"$@"
