# Sourced by the scripts that run programs under Wine: wine_prefix TARGET PREFIX chooses
# Wine's loader for the target (x86 or x64) into $loader, exports the prefix and the
# quiet defaults, and makes the prefix on first use. It exits 77 where this machine
# cannot execute 32-bit programs at all, the one reason to skip.
wine_prefix() {
    local target=$1 prefix=$2
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    case $target in
        x86)
            export WINEARCH=win32
            # The wrapper starts the 32-bit loader.
            loader=wine
            ;;
        x64)
            export WINEARCH=win64
            # Debian keeps the 64-bit loader out of PATH.
            loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
            ;;
        *)
            echo "unknown target '$target': x86 or x64" >&2
            exit 2
            ;;
    esac

    # Wine's 32-bit loader is itself a 32-bit Linux program; a kernel built or started
    # without 32-bit support refuses to execute it, and nothing here can run the 32-bit DLL.
    # Any other failure to start, and any failure of the 64-bit loader, fails the test.
    local probe
    if ! probe=$("$loader" --version 2>&1); then
        if [ "$target" = x86 ] && grep -q 'Exec format error' <<<"$probe"; then
            echo "SKIPPED: this machine cannot execute 32-bit programs, so Wine cannot run the 32-bit DLL:" >&2
            echo "$probe" >&2
            exit 77
        fi
        echo "Wine's $target loader ($loader) does not start: $probe" >&2
        exit 1
    fi

    # A prefix whose creation was cut short is made anew. wineboot returns before the
    # server has finished writing the registry; the prefix is ready once the server is gone.
    if [ ! -e "$prefix/.zt7310-ready" ]; then
        rm -rf "$prefix"
        echo "making the Wine prefix $prefix (once per build folder)"
        "$loader" wineboot --init
        wineserver --wait
        touch "$prefix/.zt7310-ready"
    fi
}
