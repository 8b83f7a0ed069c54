"""The command line the style checkers share: each checks the files it is given
and prints "path:line: reason" for every hit; a checker with planted forms of
its own runs them with --self-test."""


def report(argv: list, check, self_test=None) -> int:
    if self_test is not None and argv[1:] == ["--self-test"]:
        return self_test()
    status = 0
    for path in argv[1:]:
        for line, reason in check(path):
            print(f"{path}:{line}: {reason}")
            status = 1
    return status
