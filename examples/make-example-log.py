#!/usr/bin/env python3
"""Writes examples/host/QZ.LOG: four weeks of activity of a made-up one-line
host, "Lakeside", from Monday 23 November to Sunday 20 December 2026.

The output is the same on every run (fixed seed), so the committed QZ.LOG can
be made again with:

    python3 examples/make-example-log.py

What the log holds, in the host's own line layout (stamp in columns 1-11,
event words from column 13, details from column 15, the connect speed of an
ANSWER line from column 20, CR LF line ends):

- calls: RING, ANSWER <speed>, the caller's name, sometimes a wrong password,
  then "PASS" on the 1st to 3rd line after ANSWER, the session, DISCON;
- calls that fail: three wrong passwords, a dropped carrier, and a few where
  the password only comes on the 4th line (the tool does not count those);
- speeds from 300 to 16800, and some faster modems (19200, 21600, 28800) that
  the speed list does not hold;
- file transfers: single lines of the built-in protocols ("XMODEM TX: 1
  FILES"), single lines of an external protocol without a count ("KERMIT RX:
  NOTES.TXT", one file each), and transfer blocks of the external protocols
  ("ZMODEM LOG", one "TX:" or "RX:" line per file, closed by the name again);
- noise: the nightly mail call-out (CONNECT ... DISCON), the nightly
  maintenance event, idle lines, an undated banner on the first line (undated
  lines further down would stop the next run's search for its start line, as
  their first characters sort above the stamp's digits);
- calls running past midnight, which the host goes on stamping with the old
  date and hour "24" until the call ends;
- Tuesday 8 December without a single line: the host was down all day.
"""

import datetime
import pathlib
import random

SEED = 1226
FIRST_DAY = datetime.date(2026, 11, 23)
LAST_DAY = datetime.date(2026, 12, 20)
DOWN_DAY = datetime.date(2026, 12, 8)
OUTPUT = pathlib.Path(__file__).resolve().parent / "host" / "QZ.LOG"

# Relative weight of a call starting in each hour of the day.
HOUR_WEIGHTS = [4, 3, 2, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 3, 3, 4, 5, 6, 7, 9, 10, 10, 9, 7]

# Connect speeds of the callers' modems (the last three are not in the
# tool's speed list, so their calls count neither by speed nor by hour).
SPEEDS = [
    ("16800", 6), ("14400", 34), ("12000", 5), ("9600", 14), ("7200", 5), ("4800", 3),
    ("2400", 18), ("1200", 3), ("600", 1), ("300", 1), ("19200", 4), ("21600", 3), ("28800", 3),
]

FIRST_NAMES = ["ALICE", "BOB", "CAROL", "DAVE", "ERIN", "FRANK", "GRACE", "HEIDI", "IVAN", "JUDY",
               "KARL", "LINDA", "MIKE", "NINA", "OSCAR", "PEGGY", "QUINN", "RUTH", "STEVE", "TRUDY",
               "ULF", "VERA", "WALT", "XENIA", "YURI", "ZOE"]
LAST_NAMES = ["ABBOTT", "BAKER", "CHANG", "DUBOIS", "EVANS", "FISCHER", "GARCIA", "HOLM", "IBSEN",
              "JONES", "KOWALSKI", "LARSEN", "MORENO", "NAKAMURA", "OKAFOR", "PETERS", "QUIST",
              "ROSSI", "SILVA", "TANAKA", "URBAN", "VOGEL", "WEBER", "YOUNG", "ZIMMER"]
TOWNS = ["MILL CREEK", "NORTH BAY", "OAKDALE", "PINE HILL", "RIVERTON", "STONY POINT", "WESTPORT"]
AREAS = ["GENERAL", "FORSALE", "PROGRAMMING", "GAMES", "HARDWARE", "SYSOP", "NEWUSERS"]
DOORS = ["GALAXY TRADERS", "DRAGON QUEST", "TRIVIA NIGHT", "CHESS LADDER"]
FILES = ["ARJ241.EXE", "PKZ204G.EXE", "LHA213.EXE", "QEDIT30.ZIP", "TETRIS2.ZIP", "SPACEWAR.ZIP",
         "FONTS12.ZIP", "DOSUTIL5.ZIP", "MODEMFAQ.TXT", "NODELIST.347", "CHESS3.ZIP", "MOUSE91.ZIP",
         "SCANV106.ZIP", "GIFVIEW.ZIP", "PAINT22.ZIP", "BASICLIB.ZIP", "ANSIART.ZIP", "RECIPES.TXT",
         "TAXCALC6.ZIP", "STARMAP.ZIP", "SOUNDDRV.ZIP", "CMDLINE2.ZIP", "MUSIC04.ZIP", "NEWS1226.TXT"]
UPLOADS = ["MYGAME.ZIP", "PHOTO01.GIF", "HOMEWORK.ZIP", "REVIEW.TXT", "PATCH12.ZIP", "DEMO93.ZIP",
           "TOOLS.ZIP", "LETTER.TXT", "STORY.TXT", "SCORES.ZIP"]

# File transfers: (protocol, kind, weight). "block": a transfer block of an
# external protocol; "count": one line "<name> TX: n FILES"; "single": one
# line naming the file, one file.
TRANSFERS = [
    ("ZMODEM", "block", 40), ("HSLINK", "block", 8), ("BIMODEM", "block", 3),
    ("KERMIT", "single", 4), ("JMODEM", "count", 3),
    ("XMODEM", "count", 12), ("YMODEM", "count", 9), ("YMDM-G", "count", 5), ("WXMODM", "count", 2),
    ("1kTLNK", "count", 2), ("SEALNK", "count", 2), ("TELINK", "count", 1),
]

rng = random.Random(SEED)


def pick(weighted):
    """One entry of a list of (..., weight) tuples."""
    total = sum(entry[-1] for entry in weighted)
    roll = rng.random() * total
    for entry in weighted:
        roll -= entry[-1]
        if roll < 0:
            return entry
    return weighted[-1]


def stamp(moment, date_shown):
    """The 11-character stamp. A line in the hour after midnight of a call
    that began the day before keeps that day's date, with hour 24."""
    hour = moment.hour
    if moment.date() != date_shown:
        hour += 24
    return f"{date_shown.month:2d}-{date_shown.day:02d} {hour:2d}:{moment.minute:02d}"


class Log:
    def __init__(self):
        self.lines = []
        self.clock = datetime.datetime.combine(FIRST_DAY, datetime.time(0, 0))
        self.date_shown = FIRST_DAY  # the host's date, rolled over while idle

    def idle(self):
        self.date_shown = self.clock.date()

    def wait(self, minutes):
        self.clock += datetime.timedelta(minutes=minutes)

    def roll_date_at_one(self):
        """The host's date catches up at 01:00 even while a call goes on."""
        if self.clock.date() != self.date_shown and self.clock.hour >= 1:
            self.date_shown = self.clock.date()

    def event(self, text, minutes=0.0):
        """A line with an event word from column 13."""
        self.wait(minutes)
        self.roll_date_at_one()
        self.lines.append(stamp(self.clock, self.date_shown) + " " + text)

    def detail(self, text, minutes=0.0):
        """A line with its text from column 15."""
        self.wait(minutes)
        self.roll_date_at_one()
        self.lines.append(stamp(self.clock, self.date_shown) + "   " + text)

    def undated(self, text):
        self.lines.append(text)


def cps_for(speed):
    return max(25, int(int(speed) / 10 * rng.uniform(0.82, 0.97)))


def transfer(log, speed):
    protocol, kind, _ = pick(TRANSFERS)
    cps = cps_for(speed)
    if kind == "block":
        log.detail(f"{protocol} LOG", rng.uniform(0.2, 1.5))
        files = rng.choice([1, 1, 1, 2, 2, 3, 4, 5])
        for _ in range(files):
            upload = rng.random() < (0.35 if protocol in ("HSLINK", "BIMODEM") else 0.12)
            name = rng.choice(UPLOADS if upload else FILES)
            size = min(rng.randint(8, 900) * 1024 + rng.randint(0, 1023), cps * rng.randint(120, 1200))
            log.detail(f"{'RX' if upload else 'TX'}: {name:<12} {size:7d} bytes {cps:4d} cps",
                       size / cps / 60)
            if rng.random() < 0.05:
                log.detail("Retry: CRC error, block resent")
        log.detail(f"{protocol} end of batch", 0.1)
    elif kind == "single":
        upload = rng.random() < 0.3
        name = rng.choice(UPLOADS if upload else FILES)
        size = min(rng.randint(4, 300) * 1024, cps * rng.randint(60, 900))
        log.detail(f"{protocol} {'RX' if upload else 'TX'}: {name}", size / cps / 60)
    else:
        upload = rng.random() < 0.15
        files = 1 if protocol in ("XMODEM", "WXMODM") else rng.choice([1, 1, 2, 3, 4])
        size = sum(min(rng.randint(8, 500) * 1024, cps * rng.randint(60, 600)) for _ in range(files))
        log.detail(f"{protocol} {'RX' if upload else 'TX'}: {files} FILES", size / cps / 60)


def session(log, speed):
    log.detail(f"Security level {rng.choice([10, 20, 20, 30, 50])}, "
               f"{rng.choice([45, 60, 60, 90])} minutes left", 0.3)
    for _ in range(rng.randint(1, 6)):
        roll = rng.random()
        if roll < 0.30:
            count = rng.randint(1, 40)
            log.detail(f"Read {count} message{'s' if count > 1 else ''} in {rng.choice(AREAS)}",
                       rng.uniform(1, 6))
        elif roll < 0.42:
            log.detail(f"Posted a message in {rng.choice(AREAS)}", rng.uniform(1, 5))
        elif roll < 0.52:
            log.detail(f"Opened door {rng.choice(DOORS)}", rng.uniform(5, 20))
            log.detail("Returned from door", 0.1)
        elif roll < 0.58:
            log.detail("Paged the sysop, no answer", rng.uniform(0.5, 2))
        elif roll < 0.66:
            log.detail(f"Searched the file areas for {rng.choice(FILES).split('.')[0]}", rng.uniform(1, 3))
        else:
            transfer(log, speed)
    if rng.random() < 0.05:
        log.detail("Time limit reached", rng.uniform(0.5, 2))
    else:
        log.detail("Logged off", rng.uniform(0.5, 2))
    log.event("DISCON", 0.1)


def call(log):
    speed = pick(SPEEDS)[0]
    suffix = rng.choice(["", "", "/ARQ", "/ARQ/V42BIS"]) if int(speed) >= 9600 else ""
    log.event("RING")
    log.event(f"ANSWER {speed}{suffix}", 0.1)
    name = f"{rng.choice(FIRST_NAMES)} {rng.choice(LAST_NAMES)}"
    roll = rng.random()
    if roll < 0.06:  # three wrong passwords
        log.detail(f"Name: {name}", 0.2)
        for _ in range(3):
            log.detail("Wrong password", 0.3)
        log.detail("Too many attempts, hanging up")
        log.event("DISCON", 0.1)
    elif roll < 0.11:  # carrier dropped at the prompt
        log.detail("Carrier lost", 0.3)
        log.event("DISCON", 0.1)
    elif roll < 0.14:  # the password right on the third try: 4th line
        log.detail(f"Name: {name}", 0.2)
        log.detail("Wrong password", 0.3)
        log.detail("Wrong password", 0.3)
        log.detail("PASS", 0.3)
        session(log, speed)
    else:
        before = rng.random()
        if before < 0.06:  # a new caller: the password is set on line 3
            log.detail(f"Name: {name}", 0.2)
            log.detail(f"New caller from {rng.choice(TOWNS)}", 2.0)
        elif before < 0.18:
            log.detail(f"Name: {name}", 0.2)
            log.detail("Wrong password", 0.3)
        elif before < 0.22:  # a name line the host does not write on a quick call-back
            pass
        else:
            log.detail(f"Name: {name}", 0.2)
        log.detail("PASS", 0.3)
        session(log, speed)


def mail_run(log):
    log.event("Event: nightly mail call-out")
    log.event("Dialling hub 1:250/100", 0.2)
    hub_speed = rng.choice(["14400", "16800"])
    log.event(f"CONNECT {hub_speed} hub 1:250/100", 0.4)
    log.detail(f"Mail sent: {rng.randint(1, 9)} packets, received: {rng.randint(2, 30)} packets",
               rng.uniform(2, 6))
    log.event("DISCON mail session", 0.1)
    log.event("Waiting for call", 0.2)


def maintenance(log):
    log.event("Event: nightly maintenance")
    log.detail(f"Packed message base, {rng.randint(2500, 4000)} messages", rng.uniform(3, 8))
    log.detail("Sorted file lists", rng.uniform(1, 3))
    log.event("Event finished", 0.2)
    log.event("Waiting for call", 0.1)


def day_plan(day):
    weekend = day.weekday() >= 5
    calls = rng.randint(30, 38) if weekend else rng.randint(20, 28)
    starts = []
    for _ in range(calls):
        hour = pick([(h, w) for h, w in enumerate(HOUR_WEIGHTS)])[0]
        starts.append(hour * 60 + rng.uniform(0, 59.9))
    starts.sort()
    return starts


def main():
    log = Log()
    log.undated("=== QZ host v1.20, node 1, log opened ===")
    day = FIRST_DAY
    while day <= LAST_DAY:
        if day == DOWN_DAY:
            day += datetime.timedelta(days=1)
            continue
        midnight = datetime.datetime.combine(day, datetime.time(0, 0))
        starts = day_plan(day)
        extras = [(3 * 60 + rng.uniform(0, 20), mail_run), (4 * 60 + 30, maintenance)]
        if day == DOWN_DAY + datetime.timedelta(days=1):
            log.clock = midnight + datetime.timedelta(hours=9, minutes=12)
            log.idle()
            log.event("QZ host v1.20 started, node 1 (disk replaced)")
            log.event("Modem initialised")
            log.event("Waiting for call", 0.1)
            starts = [m for m in starts if m >= 9 * 60 + 15]
            extras = []
        if day == DOWN_DAY - datetime.timedelta(days=1):
            extras.append((23 * 60 + 40, None))  # shut down for the night, after the last call
        plan = sorted([(m, call) for m in starts] + extras, key=lambda entry: entry[0])
        if day == LAST_DAY:  # the log as it stood when this copy was taken
            plan = [entry for entry in plan if entry[0] < 22 * 60 + 30]
        for minute, action in plan:
            at = midnight + datetime.timedelta(minutes=minute)
            if action is None:
                log.event("Sysop shut the host down", 0.5)
                break
            if at > log.clock:
                log.clock = at
            elif action is call and log.clock - at > datetime.timedelta(minutes=12):
                continue  # the caller got the busy signal once too often and gave up
            else:
                log.wait(rng.uniform(0.5, 3))  # the line was busy, tried again
            log.idle()
            action(log)
            if action is call and rng.random() < 0.2:
                log.event("Waiting for call", 0.1)
        day += datetime.timedelta(days=1)
        if log.clock.date() > day:
            raise SystemExit("a day ran over into the next but one")
    with OUTPUT.open("wb") as out:
        for line in log.lines:
            assert len(line) <= 80, line
            out.write(line.encode("ascii") + b"\r\n")
    print(f"{OUTPUT}: {len(log.lines)} lines")


if __name__ == "__main__":
    main()
