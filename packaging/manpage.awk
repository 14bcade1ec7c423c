# Turns the program's help text (ROZAV --help on standard input) into its manual page ROZAV(1),
# so the page says exactly what the help says. The help's shape: "用法: ..." first, then the
# description, then sections, each a line ending in ":" at the margin; in a section, an entry at
# two blanks' indent with its text at six blanks' indent below it or after two blanks on the
# same line ("  0  完成"). Set on the command line: version, date.

# Text as troff reads it: backslashes and dashes escaped, no control character at the start, and
# a break point after each Chinese character and full-width sign, which troff would otherwise
# take as one unbreakable word.
function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    sub(/^[.']/, "\\\\\\&&", text)
    gsub(/[\343-\351][\200-\277][\200-\277]|\357[\274\275][\200-\277]/, "&\\:", text)
    return text
}

BEGIN {
    print ".TH ROZAV 1 \"" date "\" \"ROZAV " version "\" \"歐恩票券上傳作業\""
    # Lines of Chinese have no blanks to widen: they are set flush left, not justified.
    print ".ad l"
    print ".SH 名稱"
    print "ROZAV \\- 歐恩票券上傳作業"
}

NR == 1 {
    sub(/^用法: */, "")
    print ".SH 用法"
    print roff($0)
    print ".SH 說明"
    next
}

/^$/ { next }

/^[^ ].*:$/ {
    sub(/:$/, "")
    print ".SH " $0
    next
}

/^      / {
    sub(/^ +/, "")
    print roff($0)
    next
}

/^  / {
    sub(/^ +/, "")
    print ".TP"
    if (match($0, /  +/)) {
        print ".B " roff(substr($0, 1, RSTART - 1))
        print roff(substr($0, RSTART + RLENGTH))
    } else {
        print ".B " roff($0)
    }
    next
}

{ print roff($0) }
