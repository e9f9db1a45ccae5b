#!/usr/bin/env bash
# Checks each module's export and import tables as objdump reads them: the
# only export must be mexFunction, and the imports must be exactly the entries
# listed for the module in IMPORTS_DIR/<module file>.txt ("DLL entry" per
# line), beside the system DLLs' entries. A missing or extra entry, or one
# taken from the wrong DLL, fails the check. MODULE=LIST checks the module
# against LIST instead (a file name in IMPORTS_DIR, or an absolute path).
#
#   check_tables.sh OBJDUMP IMPORTS_DIR MODULE[=LIST]...
set -uo pipefail
objdump=$1 imports_dir=$2
shift 2

# DLLs that every Windows system has; anything else must be the host's.
system_dlls='^(kernel32|msvcrt)\.dll$'

failed=0
passed=0
for arg in "$@"; do
  module=${arg%%=*}
  name=$(basename "$module")
  list=$name.txt
  [ "$arg" != "$module" ] && list=${arg#*=}
  case $list in
    /*) expected_file=$list ;;
    *) expected_file=$imports_dir/$list ;;
  esac
  problems=()
  if [ ! -f "$module" ]; then
    problems+=("module file missing")
  elif [ ! -f "$expected_file" ]; then
    problems+=("no list of expected imports ($expected_file)")
  else
    tables=$("$objdump" -p "$module") || problems+=("objdump failed")

    # Exports: the names of the export name table.
    exports=$(printf '%s\n' "$tables" | awk '
      /^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
      on && /^[[:space:]]*\[ *[0-9]+\]/ { sub(/^[[:space:]]*\[ *[0-9]+\][[:space:]]*/, ""); print; next }
      on { on = 0 }')
    if [ "$exports" != "mexFunction" ]; then
      problems+=("exports [$(echo $exports)], expected [mexFunction]")
    fi

    # Imports: "dll entry" for every entry of every DLL, DLL names in lower case.
    actual=$(printf '%s\n' "$tables" | awk '
      /^[[:space:]]*DLL Name:/ { dll = tolower($3); next }
      /^[[:space:]]*vma:[[:space:]]+Hint\/Ord/ { in_dll = 1; next }
      in_dll && /^[[:space:]]*[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[^[:space:]]+/ { print dll, $3; next }
      in_dll && /^[[:space:]]*$/ { in_dll = 0 }' | sort -u)
    host=$(printf '%s\n' "$actual" | awk -v sys="$system_dlls" 'NF && $1 !~ sys' )
    others=$(printf '%s\n' "$actual" | awk -v sys="$system_dlls" 'NF && $1 !~ sys && $1 != "libmx.dll" && $1 != "libmex.dll" { print $1 }' | sort -u)
    if [ -n "$others" ]; then
      problems+=("imports from DLLs that are neither the system's nor the host's: $(echo $others)")
    fi
    want=$(grep -v '^[[:space:]]*\(#\|$\)' "$expected_file" | awk '{ print tolower($1), $2 }' | sort -u)
    missing=$(comm -13 <(printf '%s\n' "$host") <(printf '%s\n' "$want") | grep . )
    extra=$(comm -23 <(printf '%s\n' "$host") <(printf '%s\n' "$want") | grep . )
    [ -n "$missing" ] && problems+=("does not import: $(echo $missing | sed 's/ \(lib\)/, \1/g')")
    [ -n "$extra" ] && problems+=("imports beyond its list: $(echo $extra | sed 's/ \(lib\)/, \1/g')")
  fi

  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name: exports mexFunction only; imports $(printf '%s\n' "$want" | wc -l) host entries as listed"
    passed=$((passed + 1))
  else
    for p in "${problems[@]}"; do echo "FAIL $name: $p"; done
    failed=$((failed + 1))
  fi
done

[ $# -eq 0 ] && { echo "FAIL no module given"; failed=1; }
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
