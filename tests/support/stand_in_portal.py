#!/usr/bin/python3
"""A stand-in for the desktop portal's GlobalShortcuts and Screenshot, for the tests, on the session bus.

It answers as told on its command line, writes what it was asked into --record (one line each: "bound
<preferred trigger>", "screenshot", "closed <session>"), emits Activated for the last bound session on
SIGUSR1 and ShortcutsChanged with --changed-trigger on SIGUSR2, and touches --ready once it owns the name.
"""

import argparse
import os
import signal

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SCREENSHOT = "org.freedesktop.portal.Screenshot"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"

parser = argparse.ArgumentParser()
parser.add_argument("--ready", required=True)
parser.add_argument("--record", required=True)
parser.add_argument("--picture-uri", default="")
# answer, refuse, silent (the request never answers) or hang (the call never returns)
parser.add_argument("--screenshot", default="answer")
parser.add_argument("--bind", default="answer")
parser.add_argument("--uri-type", default="s")  # s, or i for a number where the URI belongs
parser.add_argument("--trigger", default="")  # reported trigger; the preferred one when empty
parser.add_argument("--changed-trigger", default="Ctrl+Alt+F12")
parser.add_argument("--session-handle", default="o")  # o, s, i, or bad (not an object path)
parser.add_argument("--no-trigger-list", action="store_true")
parser.add_argument("--without", default="")  # an interface the portal lacks
parser.add_argument("--properties", default="answer")  # answer, or hang (never answer a property read)
parser.add_argument("--request-path", default="predicted")  # predicted, or own (an older portal)
parser.add_argument("--response", default="after")  # after the call's reply, or before it
# Another client of the bus answers every request first, pointing at file:///tmp/impostor.png.
parser.add_argument("--impostor", action="store_true")
arguments = parser.parse_args()


def record(line):
    with open(arguments.record, "a") as out:
        out.write(line + "\n")


def sender_part(sender):
    return sender[1:].replace(".", "_")


# Exported objects stay alive here for the stand-in's whole run.
exported = []


class Request(dbus.service.Object):
    count = 0

    def __init__(self, bus, sender, options):
        Request.count += 1
        token = str(options.get("handle_token", "t%d" % Request.count))
        if arguments.request_path == "own":
            token = "own%d" % Request.count
        self.path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        dbus.service.Object.__init__(self, bus, self.path)
        exported.append(self)

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        record("request closed")

    def answer(self, mode, results, reply):
        if mode == "hang":
            return
        code = {"answer": 0, "refuse": 2}.get(mode)
        emit = (lambda: self.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))) \
            if code is not None else (lambda: None)
        if arguments.response == "before":
            emit()
            reply(dbus.ObjectPath(self.path))
        else:
            reply(dbus.ObjectPath(self.path))
            if impostor is not None:
                impersonate(self.path)
            GLib.timeout_add(20, lambda: emit() and False)


def impersonate(path):
    message = dbus.lowlevel.SignalMessage(path, REQUEST, "Response")
    message.append(dbus.UInt32(0), {"uri": "file:///tmp/impostor.png"}, signature="ua{sv}")
    impostor.send_message(message)
    impostor.flush()


class Session(dbus.service.Object):
    def __init__(self, bus, path):
        dbus.service.Object.__init__(self, bus, path)
        self.path = path
        exported.append(self)

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        record("closed " + self.path)


class Portal(dbus.service.Object):
    def __init__(self, bus):
        dbus.service.Object.__init__(self, bus, PATH)
        self.bus = bus
        self.session = None
        self.sessions = 0

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v", async_callbacks=("reply", "error"))
    def Get(self, interface, name, reply, error):
        if arguments.properties == "hang":
            return
        if interface == arguments.without or interface not in (SHORTCUTS, SCREENSHOT) or name != "version":
            error(dbus.exceptions.DBusException("no such interface",
                                                name="org.freedesktop.DBus.Error.UnknownInterface"))
            return
        reply(dbus.UInt32(1, variant_level=1))

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def CreateSession(self, options, sender, reply, error):
        self.sessions += 1
        token = str(options.get("session_handle_token", "s%d" % self.sessions))
        path = "%s/session/%s/%s" % (PATH, sender_part(sender), token)
        Session(self.bus, path)
        handle = {"o": dbus.ObjectPath(path), "s": dbus.String(path), "i": dbus.Int32(7),
                  "bad": dbus.String("not a path")}[arguments.session_handle]
        Request(self.bus, sender, options).answer("answer", {"session_handle": handle}, reply)

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def BindShortcuts(self, session, shortcuts, parent, options, sender, reply, error):
        wanted = [(str(i), props) for i, props in shortcuts]
        for shortcut_id, props in wanted:
            record("bound %s %s" % (shortcut_id, props.get("preferred_trigger", "")))
        self.session = session
        results = {}
        if not arguments.no_trigger_list:
            results["shortcuts"] = dbus.Array(
                [dbus.Struct((i, {"description": p.get("description", ""),
                                  "trigger_description": arguments.trigger or p.get("preferred_trigger", "")}),
                             signature="sa{sv}") for i, p in wanted], signature="(sa{sv})")
        Request(self.bus, sender, options).answer(arguments.bind, results, reply)

    @dbus.service.method(SCREENSHOT, in_signature="sa{sv}", out_signature="o", sender_keyword="sender",
                         async_callbacks=("reply", "error"))
    def Screenshot(self, parent, options, sender, reply, error):
        record("screenshot interactive=%s" % bool(options.get("interactive", True)))
        uri = dbus.Int32(3) if arguments.uri_type == "i" else dbus.String(arguments.picture_uri)
        Request(self.bus, sender, options).answer(arguments.screenshot, {"uri": uri}, reply)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    def press(self):
        if self.session is not None:
            self.Activated(self.session, "screenshot", dbus.UInt64(0), dbus.Dictionary({}, signature="sv"))
        return GLib.SOURCE_CONTINUE

    def change_trigger(self):
        if self.session is not None:
            self.ShortcutsChanged(self.session, dbus.Array(
                [dbus.Struct(("screenshot", {"trigger_description": arguments.changed_trigger}),
                             signature="sa{sv}")], signature="(sa{sv})"))
        return GLib.SOURCE_CONTINUE


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
session_bus = dbus.SessionBus()
impostor = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"]) if arguments.impostor else None
portal = Portal(session_bus)
name = dbus.service.BusName(PORTAL, session_bus)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, portal.press)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, portal.change_trigger)
open(arguments.ready, "w").close()
loop = GLib.MainLoop()
loop.run()
