# bash completion for korvalen-cli                       -*- shell-script -*-
# Commands, their options and the kind of each argument are read from
# "korvalen-cli --help", so a new command completes without a change here.

# The synopsis lines of the help text: "name ARG [ARG]... [--opt VALUE]".
_korvalen_cli_synopses()
{
    "$1" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z0-9-]*\( .*\)\{0,1\}\)$/\1/p'
}

# Box names of a project, from the "Boxes:" part of "korvalen-cli info".
_korvalen_cli_boxes()
{
    [[ -f $2 ]] || return
    "$1" info "$2" 2>/dev/null | awk -F '\t' '
        /^Boxes:/ { on = 1; next }
        /^[^ ]/   { on = 0 }
        on && NF  { sub(/^ +/, "", $1); print $1 }'
}

_korvalen_cli()
{
    local cur prev words cword
    _init_completion || return
    local cli=${words[0]}

    if ((cword == 1)); then
        local commands
        commands=$(_korvalen_cli_synopses "$cli" | awk '{ print $1 }')
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local synopsis
    synopsis=$(_korvalen_cli_synopses "$cli" | awk -v c="${words[1]}" '$1 == c')
    [[ -n $synopsis ]] || return
    local -a usage
    read -r -a usage <<<"$synopsis"

    # An option's value: the word after the option in the synopsis.
    local i
    for ((i = 1; i < ${#usage[@]}; i++)); do
        local s=${usage[i]#[}
        if [[ $s == "$prev" && $s == -* ]]; then
            local value=${usage[i + 1]%]}
            case $value in
                FILE | PROJECT) _filedir ;;
                DIR) _filedir -d ;;
            esac
            [[ -z $value || $value == -* ]] || return
        fi
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(printf '%s\n' "${usage[@]}" | sed -n 's/^\[\{0,1\}\(--[a-z0-9-]*\).*/\1/p')" -- "$cur"))
        return
    fi

    # The argument's place among the positional words typed so far.
    local n=0 j
    for ((j = 2; j < cword; j++)); do
        [[ ${words[j]} == -* ]] && { ((j++)); continue; }
        ((n++))
    done
    local -a positional=()
    for ((i = 1; i < ${#usage[@]}; i++)); do
        [[ ${usage[i]} == \[-* || ${usage[i]} == -* ]] && { ((i++)); continue; }
        positional+=("${usage[i]}")
    done
    ((${#positional[@]})) || return
    local kind
    if ((n < ${#positional[@]})); then
        kind=${positional[n]}
    else
        kind=${positional[-1]}
        [[ $kind == *... ]] || return
    fi
    kind=${kind%...}
    kind=${kind#[}
    kind=${kind%]}
    case $kind in
        PROJECT) _filedir '@(krv|KRV)' ;;
        FILE) _filedir ;;
        DIR) _filedir -d ;;
        BOX) COMPREPLY=($(compgen -W "$(_korvalen_cli_boxes "$cli" "${words[2]}")" -- "$cur")) ;;
        *'|'*) COMPREPLY=($(compgen -W "${kind//|/ }" -- "$cur")) ;;
    esac
} &&
    complete -F _korvalen_cli korvalen-cli
