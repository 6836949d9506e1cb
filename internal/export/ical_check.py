# Reads every *.ics file of the folder given as the first argument with the
# icalendar library and prints what a calendar program would see, one block
# per file: "== NAME", the calendar's properties, then per event its UID,
# dates, summary, description and alarm, values as JSON strings.
import json
import pathlib
import sys

from icalendar import Calendar


def show(value):
    # Text values are str subclasses holding the unescaped text.
    return json.dumps(str(value), ensure_ascii=False)


for path in sorted(pathlib.Path(sys.argv[1]).glob("*.ics")):
    cal = Calendar.from_ical(path.read_bytes())
    print("== " + path.stem)
    for key in ("VERSION", "PRODID", "CALSCALE", "X-WR-CALNAME"):
        print(key, show(cal.get(key)))
    for event in cal.walk("VEVENT"):
        print("event", show(event.get("UID")))
        print("  dates", event.decoded("DTSTART").isoformat(), event.decoded("DTEND").isoformat())
        print("  summary", show(event.get("SUMMARY")))
        if "DESCRIPTION" in event:
            print("  description", show(event.get("DESCRIPTION")))
        for alarm in event.walk("VALARM"):
            print("  alarm", show(alarm.get("ACTION")), alarm.decoded("TRIGGER"))
