#!/usr/bin/python3
"""A listener on the accessibility bus, as a screen reader is one: it asks
for the events of every application (objects, windows, the focus), which
makes Qt send them and do the work that comes with them, and writes one
JSON line per event heard: the time, the event's type, its source's role
and name, its details and what it carries.

Usage: atspi_listener.py LOG
"""

import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

KINDS = ("object:", "window:", "focus:")


def described(value):
    if isinstance(value, Atspi.Accessible):
        try:
            return "%s \"%s\"" % (value.get_role_name(), value.get_name())
        except gi.repository.GLib.Error:
            return "gone"
    if isinstance(value, (str, int, float, bool)) or value is None:
        return value
    return str(value)


def main():
    log = open(sys.argv[1], "w", buffering=1)

    def heard(event):
        try:
            role, name = event.source.get_role_name(), event.source.get_name()
        except (gi.repository.GLib.Error, AttributeError):
            role, name = "gone", ""
        log.write(json.dumps({"time": time.time(), "type": event.type, "role": role, "name": name,
                              "detail1": event.detail1, "detail2": event.detail2,
                              "data": described(event.any_data)}) + "\n")

    listener = Atspi.EventListener.new(heard)
    for kind in KINDS:
        listener.register(kind)
    log.write(json.dumps({"time": time.time(), "type": "listening"}) + "\n")
    Atspi.event_main()


if __name__ == "__main__":
    main()
