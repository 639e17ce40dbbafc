#!/bin/sh
# Fails when a source includes a header from a layer above its own:
# platform/ may include only platform/; ads/ may not include game/ or app/;
# game/ may not include app/.
root="${1:-.}"
cd "$root" || exit 2
status=0
check() {
    dir="$1"; pattern="$2"
    [ -d "$dir" ] || return 0
    hits=$(grep -rnE "#include[[:space:]]*[<\"]($pattern)/" "$dir" --include='*.h' --include='*.cpp' || true)
    if [ -n "$hits" ]; then
        echo "layer violation in $dir:"; echo "$hits"; status=1
    fi
}
check platform 'game|ads|app'
check ads 'game|app'
check game 'app'
exit $status
