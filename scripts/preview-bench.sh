#!/usr/bin/env bash
# Measures the preview at the size of real jobs, through ./zt7310 as a user runs it:
#     ./zt7310 run --quiet JOB --preview OUT.pdf   (and OUT.png)
# for statement jobs of 100, 1,000 and 10,000 sheets of the same kind (a bold double-size
# heading, a table of 50 rows of dates, texts and amounts, each sheet ejected by the
# driver), all in one run, and
#     ./zt7310 preview --pins 9 CAPTURE --preview OUT.pdf
# for Ghostscript's eps9mid output of a document of 100 and 1,000 pages (a heading, 40
# lines of text, a frame and a disc on each), and prints a table of wall time and peak
# resident memory.
# Targets, 1,000 sheets against 100: time at most 11 times, peak memory at most 1.3
# times; the 10,000-sheet PDF job completes with a page per sheet, at 3,000 sheets a second
# or more past the first 1,000 (9,000 sheets over the time it takes beyond the 1,000-sheet
# job), in at most 1.3 times the 1,000-sheet job's peak memory; the eps9mid capture at 100
# pages a second or more past the first 100 (900 pages over the time the 1,000-page one
# takes beyond the 100-page one). Exits with 3 when a target is missed, and with 1 when a
# job does not come out as a page or picture per sheet.
#
#     scripts/preview-bench.sh          PDF: 100, 1,000, 10,000 sheets; PNG: 100, 1,000; eps9mid: 100, 1,000 pages
#     scripts/preview-bench.sh --quick  PDF and PNG, 5 and 50 sheets; eps9mid, 5 pages; no target checked, the counts are (the CI stage)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=false
case ${1:-} in
    --quick) quick=true ;;
    "") ;;
    *) echo "usage: scripts/preview-bench.sh [--quick]" >&2; exit 2 ;;
esac
ZT7310_SETUP=tool source "$root/scripts/setup.sh"
zt7310_install time ghostscript

work=$(mktemp -d "${TMPDIR:-/tmp}/zt7310-preview-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# job SHEETS: the job file, one request per line.
job() {
    awk -v sheets="$1" 'BEGIN {
        print "PAGELEN 66 |"
        for (s = 1; s <= sheets; s++) {
            # Row 69 is beyond the 66-line page: the driver ejects, then goes to row 3.
            print "ABSROW " (s == 1 ? 3 : 69) " ABSCOL 25 DUHEIGHT DUWIDTH BOLDFONT | 对账单"
            print "NODUHEIGHT NODUWIDTH NOBOLDFONT ABSCOL 66 | 第 " s " 页"
            print "ABSROW 5 ABSCOL 5 BOLDFONT | 日期        摘要              支出           存入           余额"
            print "NOBOLDFONT ABSROW 6 ABSCOL 5 | ------------------------------------------------------------------------"
            for (i = 1; i <= 50; i++) {
                printf "ABSROW %d ABSCOL 5 | 2024-%02d-%02d  工资收入\n", 6 + i, s % 12 + 1, i % 28 + 1
                printf "ABSCOL 48 | $%d,%03d.%02d\n", s * 7 + i, i * 13 % 1000, i
            }
        }
    }'
}

# measure FORMAT SHEETS: runs the job; its result file holds "seconds KiB sheets-reported pages-or-files".
measure() {
    local format=$1 sheets=$2 dir=$work/$1-$2
    mkdir -p "$dir"
    job "$sheets" > "$dir/job"
    /usr/bin/time -o "$dir/time" -f "%e %M" \
        "$root/zt7310" run --quiet "$dir/job" --preview "$dir/out.$format" > "$dir/stdout" 2> "$dir/stderr" || {
        echo "preview-bench: the $sheets-sheet $format job failed:" >&2
        tail -n 5 "$dir/stderr" >&2
        exit 1
    }
    local reported pages
    reported=$(sed -n 's/^preview .*: \([0-9]*\) sheets\{0,1\} of .*/\1/p' "$dir/stdout")
    if [ "$format" = pdf ]; then
        # Page objects are written uncompressed, one per sheet.
        pages=$(grep -a -c '/Type /Page /Parent' "$dir/out.pdf" || true)
    else
        pages=$(find "$dir" -name 'out-*.png' | wc -l)
    fi
    echo "$(tail -n 1 "$dir/time") $reported $pages" > "$work/result"
    rm -f "$dir"/out*
}

# document PAGES: a PostScript document of text pages, each with a frame and a disc.
document() {
    awk -v pages="$1" 'BEGIN {
        print "%!PS"
        print "/Courier findfont 10 scalefont setfont"
        for (p = 1; p <= pages; p++) {
            print "72 740 moveto (Statement, page " p ") show"
            for (i = 0; i < 40; i++) printf "72 %d moveto (2024-%02d-%02d  Salary payment %d   %d.%02d) show\n", 700 - 14 * i, p % 12 + 1, i % 28 + 1, i, p * 7 + i, i
            print "2 setlinewidth 60 60 moveto 552 60 lineto 552 760 lineto 60 760 lineto closepath stroke"
            print "newpath 450 200 50 0 360 arc fill showpage"
        }
    }'
}

# capture PAGES: eps9mid's bytes of the document, for the preview to read as a printer would.
measure_capture() {
    local pages=$1 dir=$work/eps9mid-$1
    mkdir -p "$dir"
    document "$pages" > "$dir/page.ps"
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=eps9mid -sPAPERSIZE=letter -sOutputFile="$dir/job.prn" "$dir/page.ps"
    # In a folder without a configuration, as one previews another program's output.
    (cd "$dir" && /usr/bin/time -o time -f "%e %M" "$root/zt7310" preview --pins 9 job.prn --preview out.pdf > stdout 2> stderr) || {
        echo "preview-bench: the $pages-page eps9mid capture failed:" >&2
        tail -n 5 "$dir/stderr" >&2
        exit 1
    }
    local reported shown
    reported=$(sed -n 's/^preview .*: \([0-9]*\) sheets\{0,1\} of .*/\1/p' "$dir/stdout")
    shown=$(grep -a -c '/Type /Page /Parent' "$dir/out.pdf" || true)
    echo "$(tail -n 1 "$dir/time") $reported $shown" > "$work/result"
    rm -f "$dir"/out* "$dir/job.prn"
}

"$root/zt7310" --help > /dev/null  # builds the tool, outside the measurements

if $quick; then
    runs=("pdf 5" "pdf 50" "png 5" "png 50")
    captures=(5)
else
    runs=("pdf 100" "pdf 1000" "pdf 10000" "png 100" "png 1000")
    captures=(100 1000)
fi
declare -A seconds kib
missed=0
wrong=0
echo "| output | sheets | seconds | peak resident MiB | sheets reported | pages or files |"
echo "|---|--:|--:|--:|--:|--:|"
for run in "${runs[@]}"; do
    read -r format sheets <<< "$run"
    measure "$format" "$sheets"
    read -r s k reported pages < "$work/result"
    seconds[$run]=$s
    kib[$run]=$k
    printf '| %s | %s | %s | %s | %s | %s |\n' "$format" "$sheets" "$s" "$((k / 1024))" "$reported" "$pages"
    if [ "$reported" != "$sheets" ] || [ "$pages" != "$sheets" ]; then
        echo "preview-bench: the $sheets-sheet $format job gave $reported sheets and $pages pages or files" >&2
        wrong=1
    fi
done
for pages in "${captures[@]}"; do
    measure_capture "$pages"
    read -r s k reported shown < "$work/result"
    seconds["eps9mid $pages"]=$s
    printf '| eps9mid capture | %s | %s | %s | %s | %s |\n' "$pages" "$s" "$((k / 1024))" "$reported" "$shown"
    if [ "$reported" != "$pages" ] || [ "$shown" != "$pages" ]; then
        echo "preview-bench: the $pages-page eps9mid capture gave $reported sheets and $shown pages" >&2
        wrong=1
    fi
done
# A wrong count is a fault, not a missed target: --quick fails on it too.
[ "$wrong" -eq 0 ] || exit 1
$quick && exit 0

echo
echo "| output | 1,000 ÷ 100 sheets: time | ≤ 11 | peak memory | ≤ 1.3 |"
echo "|---|--:|:-:|--:|:-:|"
for format in pdf png; do
    time_ratio=$(awk -v a="${seconds[$format 1000]}" -v b="${seconds[$format 100]}" 'BEGIN { printf "%.2f", a / b }')
    memory_ratio=$(awk -v a="${kib[$format 1000]}" -v b="${kib[$format 100]}" 'BEGIN { printf "%.2f", a / b }')
    time_ok=$(awk -v r="$time_ratio" 'BEGIN { print (r <= 11 ? "yes" : "no") }')
    memory_ok=$(awk -v r="$memory_ratio" 'BEGIN { print (r <= 1.3 ? "yes" : "no") }')
    printf '| %s | %s | %s | %s | %s |\n' "$format" "$time_ratio" "$time_ok" "$memory_ratio" "$memory_ok"
    [ "$time_ok" = yes ] && [ "$memory_ok" = yes ] || missed=1
done

echo
echo "| output | sheets a second past the first 1,000 | ≥ 3,000 | peak memory, 10,000 ÷ 1,000 sheets | ≤ 1.3 |"
echo "|---|--:|:-:|--:|:-:|"
rate=$(awk -v a="${seconds[pdf 10000]}" -v b="${seconds[pdf 1000]}" 'BEGIN { printf "%.0f", (a > b ? 9000 / (a - b) : 0) }')
flat=$(awk -v a="${kib[pdf 10000]}" -v b="${kib[pdf 1000]}" 'BEGIN { printf "%.2f", a / b }')
rate_ok=$(awk -v r="$rate" 'BEGIN { print (r >= 3000 ? "yes" : "no") }')
flat_ok=$(awk -v r="$flat" 'BEGIN { print (r <= 1.3 ? "yes" : "no") }')
printf '| pdf | %s | %s | %s | %s |\n' "$rate" "$rate_ok" "$flat" "$flat_ok"
[ "$rate_ok" = yes ] && [ "$flat_ok" = yes ] || missed=1

echo
echo "| capture | pages a second past the first 100 | ≥ 100 |"
echo "|---|--:|:-:|"
page_rate=$(awk -v a="${seconds[eps9mid 1000]}" -v b="${seconds[eps9mid 100]}" 'BEGIN { printf "%.0f", (a > b ? 900 / (a - b) : 0) }')
page_rate_ok=$(awk -v r="$page_rate" 'BEGIN { print (r >= 100 ? "yes" : "no") }')
printf '| eps9mid | %s | %s |\n' "$page_rate" "$page_rate_ok"
[ "$page_rate_ok" = yes ] || missed=1
[ "$missed" -eq 0 ] || exit 3
