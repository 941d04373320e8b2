#!/usr/bin/python3
"""Usage: atspi-results.py PROGRAM

Starts PROGRAM (a11y_window: Velkor's window with a stand-in engine) on the X
display with Qt's accessibility bridge on, and runs each operation through the
AT-SPI registry as a screen reader's user does: the buttons' and the File
menu items' press actions. After each one, what the screen reader is told must
be that operation's one-line outcome: on Qt 6.8 and later a polite
announcement made for "Salida"; before that, which has no announcements, the
description of "Salida". Then the logo's press action must open the maker's
site. Needs a session bus with the accessibility bus on it (x-session.sh
--accessibility). Exits 77 (skipped) without python3-pyatspi.
"""
import os
import queue
import subprocess
import sys
import threading
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    print("SKIP: pyatspi is missing (package python3-pyatspi)", file=sys.stderr)
    sys.exit(77)

OUTPUT = "Salida"
LOGO = "Logotipo de Velkor"
PRESS = "Press"
POLITE = 1  # AT-SPI's ATSPI_LIVE_POLITE
SITE_PREFIX = "abierto https://"

# In this order: the record and the drop-in file exist only after the first apply.
OPERATIONS = [
    ("Restaurar valores anteriores…",
     "No hay nada que restaurar: {dropin} no está instalado y no hay registro de valores anteriores ({record})."),
    ("Leer estado", "Kernel: 6.1.0-prueba"),
    ("Generar conf", "Fichero generado con 6 ajustes."),
    ("Aplicar (root)", "Comprobación: valores del fichero en vigor: 2 de 6."),
    ("Aplicar (root)", "* Applying /etc/sysctl.d/99-velkor.conf ..."),
    ("Comparar con el sistema",
     "Valores que cambiarían: 0 de 6 (suben 0, bajan 0). Claves que este kernel no tiene: 4. "
     "{dropin} está instalado y contiene exactamente este texto."),
    ("Diagnosticar conexiones…",
     "En resumen: nada que juzgar; inicie una descarga o un envío grande y vuelva a diagnosticar."),
]


def pump(seconds):
    """Lets the bus deliver events for `seconds`."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def find(node, name):
    if node is None:
        return None
    if node.name == name:
        return node
    for child in node:
        found = find(child, name)
        if found is not None:
            return found
    return None


def application_of(pid):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def press(accessible):
    """Runs the press action of `accessible`; the reason it cannot, or None."""
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return f"{accessible.name!r} has no actions"
    names = [action.getName(i) for i in range(action.nActions)]
    if PRESS not in names:
        return f"{accessible.name!r} offers {names}, not {PRESS!r}"
    action.doAction(names.index(PRESS))
    return None


def qt_has_announcements(application):
    major, minor = (int(part) for part in application.get_toolkit_version().split(".")[:2])
    return (major, minor) >= (6, 8)


def main():
    announcements = []

    def heard(event):
        announcements.append((event.source.name if event.source else None, event.any_data, event.detail1))

    # Registered before the program starts, so that its bridge sends them from the first.
    pyatspi.Registry.registerEventListener(heard, "object:announcement")

    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([sys.argv[1]], env=environment, stdout=subprocess.PIPE, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line.rstrip("\n")) for line in program.stdout], daemon=True).start()
    try:
        places = dict(lines.get(timeout=30).split(" ", 1) for _ in range(2))
        deadline = time.monotonic() + 60
        application = output = None
        while time.monotonic() < deadline:
            application = application_of(program.pid)
            output = find(application, OUTPUT)
            if output is not None and find(application, LOGO) is not None:
                break
            time.sleep(0.2)
        if output is None:
            print(f"FAIL: {OUTPUT!r} is not on the bus", file=sys.stderr)
            return 1
        announcing = qt_has_announcements(application)
        print(f"Qt {application.get_toolkit_version()}: "
              + ("announcements" if announcing else f"the description of {OUTPUT!r}"))

        failures = []
        for name, summary in OPERATIONS:
            expected = summary.format(dropin=places["drop-in"], record=places["record"])
            control = find(application, name)
            if control is None:
                failures.append(f"{name!r} is not on the bus")
                continue
            pump(0.2)
            announcements.clear()
            refused = press(control)
            if refused:
                failures.append(refused)
                continue
            told = None
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                pump(0.1)
                if announcing:
                    if announcements:
                        pump(0.5)  # anything more that comes for the same press
                        told = list(announcements)
                        if told != [(OUTPUT, expected, POLITE)]:
                            failures.append(f"{name!r}: heard {told}; expected {[(OUTPUT, expected, POLITE)]}")
                        break
                elif output.description == expected:
                    told = expected
                    break
            if told is None:
                got = announcements if announcing else repr(output.description)
                failures.append(f"{name!r}: told nothing of {expected!r} (got {got})")

        # The logo opens the maker's site when a screen reader presses it.
        refused = press(find(application, LOGO))
        if refused:
            failures.append(refused)
        else:
            try:
                opened = lines.get(timeout=10)
            except queue.Empty:
                opened = None
            if opened is None or not opened.startswith(SITE_PREFIX):
                failures.append(f"{LOGO!r} pressed: the browser was asked for {opened!r}")

        for failure in failures:
            print("FAIL:", failure, file=sys.stderr)
        if not failures:
            print(f"{len(OPERATIONS)} outcomes told as expected; the logo opens the site")
        return 1 if failures else 0
    finally:
        program.terminate()
        program.wait()


if __name__ == "__main__":
    sys.exit(main())
