#!/usr/bin/python3
"""Drops files onto an X window the way a desktop file manager does: an XDND drag
(version 5) with the files as a text/uri-list, entering, moving to a point and
dropping there, and serving the selection the target asks for.

    /usr/bin/python3 xdnd_drop.py WINDOW X Y FILE...

WINDOW is the X window of the target (as xdotool names it), X and Y a point on
the screen inside it. Needs the system's python3-xlib, hence /usr/bin/python3.
Prints one JSON line: whether the target accepted, and whether it finished.
Exit status 0 when the target accepted the drop and took the data."""

import json
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event

XDND_VERSION = 5


def aware_window(d, window):
    """The window itself or the nearest ancestor that speaks XDND, with its version."""
    aware = d.intern_atom("XdndAware")
    w = d.create_resource_object("window", window)
    while w is not None:
        prop = w.get_full_property(aware, Xatom.ATOM)
        if prop is not None and len(prop.value):
            return w, int(prop.value[0])
        tree = w.query_tree()
        if tree.parent in (0, X.NONE) or tree.parent == tree.root:
            break
        w = tree.parent
    return None, 0


def main(argv) -> int:
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    window, px, py, paths = int(argv[1], 0), int(argv[2]), int(argv[3]), argv[4:]
    d = display.Display()
    root = d.screen().root
    atom = d.intern_atom
    selection, uri_list = atom("XdndSelection"), atom("text/uri-list")
    targets_atom = atom("TARGETS")
    payload = "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()

    target, version = aware_window(d, window)
    if target is None:
        print(json.dumps({"accepted": False, "finished": False, "error": "no XdndAware window"}))
        return 1
    version = min(version, XDND_VERSION)
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)
    d.sync()

    state = {"accepted": None, "finished": False, "served": 0}

    def send(kind: str, data) -> None:
        ev = event.ClientMessage(window=target, client_type=atom(kind), data=(32, list(data) + [0] * (5 - len(data))))
        target.send_event(ev, event_mask=X.NoEventMask)
        d.flush()

    def serve(ev) -> None:
        prop = ev.property if ev.property != X.NONE else ev.target
        if ev.target == uri_list:
            ev.requestor.change_property(prop, uri_list, 8, payload)
            state["served"] += 1
        elif ev.target == targets_atom:
            ev.requestor.change_property(prop, Xatom.ATOM, 32, [uri_list])
        else:
            prop = X.NONE
        reply = event.SelectionNotify(time=ev.time, requestor=ev.requestor, selection=ev.selection,
                                      target=ev.target, property=prop)
        ev.requestor.send_event(reply)
        d.flush()

    def pump(until, seconds: float) -> bool:
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while d.pending_events():
                ev = d.next_event()
                if ev.type == X.SelectionRequest:
                    serve(ev)
                elif ev.type == X.ClientMessage:
                    kind = d.get_atom_name(ev.client_type)
                    values = ev.data[1]
                    if kind == "XdndStatus":
                        state["accepted"] = bool(values[1] & 1)
                    elif kind == "XdndFinished":
                        state["finished"] = True
            if until():
                return True
            time.sleep(0.01)
        return until()

    src = source.id
    send("XdndEnter", [src, (version << 24), uri_list])
    pump(lambda: False, 0.5)  # the target may ask for the data already
    for step in range(3):  # a few moves, as a hand makes them
        send("XdndPosition", [src, 0, ((px + step) << 16) | (py & 0xFFFF), X.CurrentTime, atom("XdndActionCopy")])
        pump(lambda: state["accepted"] is not None, 5)
        if state["accepted"] is not None and step == 2:
            break
        state["accepted"] = None if step < 2 else state["accepted"]
    if not state["accepted"]:
        send("XdndLeave", [src])
        d.flush()
        print(json.dumps({"accepted": False, "finished": False}))
        return 1
    send("XdndDrop", [src, 0, X.CurrentTime])
    pump(lambda: state["finished"], 10)
    print(json.dumps({"accepted": True, "finished": state["finished"], "served": state["served"]}))
    return 0 if state["served"] else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
