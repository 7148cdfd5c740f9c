#!/usr/bin/env bash
# The DLL must export exactly the expected names and import from no DLL but the allowed
# system ones (the compiler's runtime is linked in).
# Arguments: objdump, DLL, expected exports, allowed imports.
set -euo pipefail
objdump=$1 dll=$2 expected=$3 allowed=$4
headers=$("$objdump" -p "$dll")

# The name table follows "[Ordinal/Name Pointer] Table", one "[ n] name" line each.
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
               inside && /^\t\[ *[0-9]+\] / {sub(/^\t\[ *[0-9]+\] /, ""); print; next}
               inside {exit}' <<<"$headers" | sort)
if ! diff -u <(sort "$expected") <(echo "$exports"); then
    echo "the export table of $dll differs from $expected" >&2
    exit 1
fi

imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort -f)
unexpected=$(comm -23 <(echo "$imports" | tr '[:upper:]' '[:lower:]') <(tr '[:upper:]' '[:lower:]' <"$allowed" | sort))
if [ -n "$unexpected" ]; then
    echo "$dll imports from DLLs outside $allowed:" $unexpected >&2
    exit 1
fi
echo "exports match: $(echo "$exports" | wc -l) names; imports only from:" $imports
