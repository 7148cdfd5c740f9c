#!/usr/bin/env bash
# Test stage: runs the preview's measurements once, on short jobs, so that the script
# cannot rot. It asserts no timing; it fails when a job fails or does not come out as a
# page or a picture per sheet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/preview-bench.sh" --quick
