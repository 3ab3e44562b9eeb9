# bash completion for tabrovia-convert: its long options (read from its own --help, so that
# they never fall behind the program), the worksheet names of the workbook given for --sheet, and
# .xls, .xlsx and .xlsm files for the workbook.

_tabrovia_convert_workbook() {
    local word
    for word in "${words[@]:1}"; do
        case ${word,,} in
            *.xls | *.xlsx | *.xlsm)
                __expand_tilde_by_ref word
                [[ -f $word ]] && printf '%s\n' "$word" && return
                ;;
        esac
    done
}

_tabrovia_convert() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -o | --output)
            _filedir
            return
            ;;
        --sheet)
            local book IFS=$'\n'
            book=$(_tabrovia_convert_workbook)
            [[ -n $book ]] || return
            # A hidden sheet's line marks it after a tab: the name is the first field.
            COMPREPLY=($(compgen -W "$(tabrovia-convert --list-sheets -- "$book" 2>/dev/null |
                cut -f1)" -- "$cur"))
            [[ ${#COMPREPLY[@]} -gt 0 ]] && COMPREPLY=($(printf '%q\n' "${COMPREPLY[@]}"))
            return
            ;;
        --host)
            _known_hosts_real -- "$cur"
            return
            ;;
        -S | --socket | --ssl-ca | --ssl-cert | --ssl-key | --defaults-file | --defaults-extra-file)
            _filedir
            return
            ;;
        --ssl-mode)
            COMPREPLY=($(compgen -W 'DISABLED PREFERRED REQUIRED VERIFY_CA VERIFY_IDENTITY' -- "$cur"))
            return
            ;;
        --if-exists)
            COMPREPLY=($(compgen -W 'fail replace append truncate upsert update insert-new' -- "$cur"))
            return
            ;;
        --error-cells | --formulas-without-value)
            COMPREPLY=($(compgen -W 'null fail' -- "$cur"))
            return
            ;;
        --engine)
            COMPREPLY=($(compgen -W 'InnoDB MyISAM Aria' -- "$cur"))
            return
            ;;
        --merged)
            COMPREPLY=($(compgen -W 'fill keep' -- "$cur"))
            return
            ;;
        --name-letters)
            COMPREPLY=($(compgen -W 'ascii unicode latin' -- "$cur"))
            return
            ;;
        --load-method)
            COMPREPLY=($(compgen -W 'auto load-data bulk insert' -- "$cur"))
            return
            ;;
        --field | --table | --prefix | -P | --port | -u | --user | -D | --database | --timeout | \
            --rows-per-insert | --range | --primary-key | --id-column | --table-prefix | --locale | \
            --into | --source-column | --key | --skip-field)
            return
            ;;
        -h | --help | -V | --version)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        # Every long option that the help names, those sharing a line included.
        COMPREPLY=($(compgen -W '$("$1" --help 2>/dev/null | grep -oE -- "--[a-z][a-z-]*" | sort -u)' \
            -- "$cur"))
        return
    fi
    _filedir 'xls|xlsx|xlsm'
} && complete -F _tabrovia_convert tabrovia-convert

# ex: filetype=sh
