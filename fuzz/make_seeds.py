#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: realistic host files.

Usage: fuzz/make_seeds.py <qzlogans binary>
The binary makes the statistics files the seeds carry (a first run over a
generated log). Deterministic: the same files every time.
"""
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
SPEEDS = ["16800", "14400", "12000", "9600", "7200", "4800", "2400", "1200", "600", "300", "19200", "38400"]
PROTOCOLS = ["ZMODEM", "XMODEM", "YMODEM", "YMDM-G", "KERMIT", "SEALNK"]
CALLERS = ["JOE BLOGGS", "ANNE SMITH", "TOM JONES", "MARY BROWN", "SYSOP"]
MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def stamp(month, day, hour, minute):
    return "%2d-%02d %2d:%02d" % (month, day, hour, minute)


def day_after(month, day):
    if day < MONTH_DAYS[month - 1]:
        return month, day + 1
    return (month % 12) + 1, 1


def call_lines(rng, month, day, hour, minute):
    at = stamp(month, day, hour, minute)
    lines = ["%s ANSWER %s" % (at, rng.choice(SPEEDS))]
    lines.append("%s   Name: %s" % (at, rng.choice(CALLERS)))
    if rng.random() < 0.15:
        lines.append("%s   Wrong password" % at)
        lines.append("%s DISCON" % at)
        return lines
    lines.append("%s   PASS ok" % at)
    for _ in range(rng.randint(0, 3)):
        proto = rng.choice(PROTOCOLS)
        direction = rng.choice(["TX:", "RX:"])
        kind = rng.random()
        if kind < 0.5:
            lines.append("%s   %s %s %d FILES" % (at, proto, direction, rng.randint(1, 12)))
        elif kind < 0.8:
            lines.append("%s   %s LOG" % (at, proto))
            for n in range(rng.randint(1, 4)):
                lines.append("%s     %s FILE%03d.ZIP 12345 bytes" % (at, direction, n))
            lines.append("%s   %s end of batch" % (at, proto))
        else:
            lines.append("%s   %s %s NEWS.TXT" % (at, proto, direction))
    lines.append("%s   Off line" % at)
    lines.append("%s DISCON" % at)
    return lines


def log_text(seed, month, day, days, calls_per_day, noise=True):
    rng = random.Random(seed)
    lines = ["QZ host log opened"] if noise else []
    for _ in range(days):
        times = sorted(rng.sample(range(24 * 60), calls_per_day))
        for t in times:
            lines += call_lines(rng, month, day, t // 60, t % 60)
            if noise and rng.random() < 0.05:
                lines.append("%s   Event: nightly maintenance" % stamp(month, day, t // 60, t % 60))
        if noise:
            lines.append("%s CONNEC 2400 terminal session" % stamp(month, day, 23, 59))
        month, day = day_after(month, day)
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def reset_image():
    slot = bytes([11]) + b"   !!      " + bytes(192 - 12)
    return slot * 24


def first_run_image(binary, log):
    with tempfile.TemporaryDirectory() as host:
        with open(os.path.join(HERE, "..", "examples", "host", "QZ.CNF"), "rb") as f:
            config = f.read()
        open(os.path.join(host, "QZ.CNF"), "wb").write(config)
        open(os.path.join(host, "QZ.LOG"), "wb").write(log)
        subprocess.run([binary, "/U:1"], cwd=host, env={"QZPATH": host}, check=True, stdout=subprocess.DEVNULL)
        return open(os.path.join(host, "QZLOGDTA.1"), "rb").read()


def write(target, name, data):
    os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    with open(os.path.join(CORPUS, target, name), "wb") as f:
        f.write(data)


def config_text(entries):
    return "".join("%s %s\r\n" % pair for pair in entries).encode("latin-1")


def main():
    binary = os.path.abspath(sys.argv[1])

    # config: the example host's file, one with every setting used, one with a bad colour.
    with open(os.path.join(HERE, "..", "examples", "host", "QZ.CNF"), "rb") as f:
        example = f.read()
    write("config", "example-host.cnf", example)
    full = [("DD", "C:\\QZ\\BULLETIN"), ("LO", "C:\\QZ\\LOGS"), ("DP", "C:\\QZ\\DOWN"), ("TP", "C:\\QZ\\TEMP"),
            ("UP", "C:\\QZ\\UP"), ("SP", "C:\\QZ\\SPOOL"), ("CP", "C:\\QZ\\CHAT"), ("MP", "C:\\QZ\\MAIL"),
            ("SM", "C:\\QZ\\SMAIL"), ("BB", "c:\\qz\\boards"), ("LR", "d:\\stats"), ("LN", "12"),
            ("LD", "Node One"), ("WF", "11"), ("WB", "1"), ("DU", "14"), ("DV", "9"), ("OF", "9"), ("OB", "0"),
            ("HF", "15"), ("HB", "4"), ("FG", "7"), ("BG", "0"), ("WR", "12"), ("WS", "0"), ("TF", "10"),
            ("TB", "0"), ("WU", "13"), ("WV", "0"), ("CR", "7"), ("CF", "0")]
    names = ["C:\\QZ\\DSZ.EXE ZMODEM", "C:\\QZ\\KERMIT.EX KERMIT", "C:\\QZ\\PUMA.EXE PUMA", "C:\\QZ\\HSLINK.E HSLINK"]
    keys = ["E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "EA", "EB", "EC", "EE", "EF", "EG", "EH", "EI"]
    full += [(key, names[i] if i < len(names) else "") for i, key in enumerate(keys)]
    write("config", "all-settings.cnf", config_text(full))
    bad = [(k, "16" if k == "HB" else v) for k, v in full]
    write("config", "bad-background.cnf", config_text(bad).replace(b"\r\n", b"\n", 5))

    # log: header (flags, date), statistics file image, log.
    first = log_text(1, 3, 2, 4, 12)
    write("log", "first-run.bin", bytes(6) + reset_image() + first)
    image = first_run_image(binary, first)
    grown = first + log_text(2, 3, 6, 3, 10, noise=False)
    write("log", "second-run-grown.bin", bytes(6) + image + grown)
    year = log_text(3, 12, 27, 8, 6)
    write("log", "start-date-year-turn.bin", bytes([1, 11, 28, 0, 0, 0]) + reset_image() + year)
    write("log", "start-date-text.bin", bytes([3]) + b" 1-02" + reset_image() + year)
    long_gap = log_text(4, 5, 1, 2, 5) + log_text(5, 6, 10, 30, 2, noise=False)
    write("log", "window-closes.bin", bytes(6) + first_run_image(binary, log_text(4, 5, 1, 2, 5)) + long_gap)

    # pages: flags, colour pairs, node label, external protocol names, statistics file image.
    def pages_input(flags, pairs, label, protocol_names, stats):
        head = bytes([flags]) + bytes(pairs) + bytes([len(label)]) + label.ljust(8, b"\0")
        for i in range(18):
            name = protocol_names[i] if i < len(protocol_names) else b""
            head += bytes([len(name)]) + name.ljust(12, b"\0")
        return head + stats
    standard = [1 | 3 << 1, 1 | 6 << 1, 1 | 1 << 1, 1 | 7 << 1, 7 << 1, 7 << 1, 7 << 1, 7 << 1, 7 << 1]
    busy = first_run_image(binary, log_text(6, 4, 1, 24, 40))
    write("pages", "standard-colours.bin", pages_input(0, standard, b"MAIN", [b"ZMODEM"], image))
    write("pages", "busy-clear-both.bin",
          pages_input(3, [5, 0x13, 0x29, 0x7F, 0x0E, 2, 4, 6, 8], b"NODE 2",
                      [b"ZMODEM", b"KERMIT", b"PUMA", b"HSLINK"], busy))
    write("pages", "reset-table.bin", pages_input(1, [0x0E] * 9, b"", [], reset_image()))

    # resume: flags (1: the record is the one the first run wrote), how many
    # bytes before the log's end the first run's log ends, the record's bytes
    # (none changed), the log.
    def resume_input(head, rest):
        return bytes([1]) + len(rest).to_bytes(2, "little") + bytes(294) + head + rest

    def crlf(lines):
        return "".join(line + "\r\n" for line in lines).encode("ascii")
    # A stamp of February 10 among the lines of January 5: the day reached lies
    # 36 days past the kept stamp's, so the run after the cut finds its window
    # closed once the password search it goes on with, and its scan, are over.
    ahead = crlf(["Log opened", " 1-05 10:00 ANSWER 14400", " 1-05 10:01   PASSWORD OK", " 1-05 10:02 DISCONNECT",
                  " 2-10 10:03 RING", " 1-05 10:04 NO CARRIER", " 1-05 10:05 ANSWER 9600", " 1-05 10:05 RING"])
    write("resume", "window-closed-search.bin",
          resume_input(ahead, crlf(["x", "NO CARRIER", " 1-05 10:06 RING", " 1-05 10:07 ANSWER 2400",
                                    " 1-05 10:08   PASSWORD OK", " 1-05 10:09 DISCONNECT"])))
    # The first dated line cut while it is being written, past its date.
    write("resume", "start-line-unfinished.bin",
          resume_input(b"Log opened\r\n 1-04 23:50 RI",
                       b"NG\r\n" + crlf([" 1-05 10:00 ANSWER 2400", " 1-05 10:01   PASSWORD OK", " 1-05 10:30 DISCONNECT"])))
    # A log that grew by more than 22 days: the later run stops at the window.
    month = [line for day in range(5, 32) for line in
             (" 1-%02d 10:00 ANSWER 9600" % day, " 1-%02d 10:01   PASSWORD OK" % day, " 1-%02d 10:09 DISCONNECT" % day)]
    grown = crlf(month)
    write("resume", "window-reached.bin", resume_input(grown[:150], grown[150:]))


if __name__ == "__main__":
    main()
