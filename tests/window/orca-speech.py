#!/usr/bin/python3
"""Usage: orca-speech.py PROGRAM

Listens as a blind user does: starts the Orca screen reader with its debug
log, then PROGRAM (a11y_window: Velkor's window with a stand-in engine) with
Qt's accessibility bridge on, and works the window with keys only, as the
user would: Tab to each button and Space, the File menu by its mnemonics (a
question answered with Return), Tab into the help area. After each key, what
Orca speaks must hold the text that the user needs to hear then: the focused
control, each operation's one-line outcome, "Ayuda" with the first line of
its text.

No speech server is needed: Orca's debug log records each utterance it would
speak. Its event dumps carry the same words (the output's new text, the
controls' descriptions), so only the log's speech lines count; within them,
only the program's own words are compared, never the rest of Orca's wording,
which differs between releases ("push button" in Orca 43, "button" in 48).

Needs an X display with a window manager and a session bus with the
accessibility bus on it (x-session.sh --window-manager --accessibility).
Exits 77 (skipped) without orca or xdotool, unless VELKOR_REQUIRE_ORCA=1
(set where the machine must have them): then that is a failure.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time
import tty

ORCA = "/usr/bin/orca"
XDOTOOL = "/usr/bin/xdotool"
WINDOW_TITLE = "Velkor"
WAIT_SECONDS = 60

FIRST_FOCUS = "Habilitar ECN (tcp_ecn=1)"
HELP_FIRST_LINE = ("Velkor es una herramienta gráfica que permite consultar, generar y aplicar ajustes de red "
                   "TCP/IP avanzados en sistemas Linux.")

# (what is pressed, what must then be spoken, in this order), from the
# first focus on "Habilitar ECN". The first "Aplicar (root)" installs, so
# that "Restaurar valores anteriores…" asks; Return answers its default,
# "Cancelar".
STEPS = [
    ("Tab", ["Aumentar backlog y somaxconn"]),
    ("Tab", ["Ajustar timeouts TCP"]),
    ("Tab", ["Usar BBR si está disponible"]),
    ("Tab", ["Leer estado"]),
    ("space", ["Kernel: 6.1.0-prueba"]),
    ("Tab", ["Generar conf"]),
    ("space", ["Fichero generado con 6 ajustes."]),
    ("Tab", ["Aplicar (root)"]),
    ("space", ["Comprobación: valores del fichero en vigor: 2 de 6."]),
    ("alt+f", ["Comparar con el sistema"]),
    ("c", ["Valores que cambiarían: 0 de 6 (suben 0, bajan 0)."]),
    ("alt+f", ["Comparar con el sistema"]),
    ("r", ["Restaurar valores anteriores"]),
    ("Return", ["Restauración cancelada: no se ha cambiado nada."]),
    ("Tab", ["Salida"]),
    ("Tab", ["Ayuda", HELP_FIRST_LINE]),
    # Last: the diagnosis's progress dialog gives the window back to Orca
    # after a while of its own, and no key is sent after it.
    ("alt+f", ["Comparar con el sistema"]),
    ("d", ["En resumen: nada que juzgar"]),
]


def words(text):
    """`text` with each run of blanks made one space: Orca speaks runs as one."""
    return " ".join(text.split())


class OrcaLog:
    """What Orca has spoken, read from its debug log as Orca writes it.

    Orca buffers its log in blocks when it goes to a file, so the last lines
    would show only after more had come; written to a terminal, it goes out
    line by line. So the log goes to a pseudo-terminal, read here."""

    def __init__(self):
        self._terminal, self._orca_side = os.openpty()
        tty.setraw(self._orca_side)  # the lines as Orca wrote them
        self.path = os.ttyname(self._orca_side)
        self._lock = threading.Lock()
        self._heard = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._terminal, 65536)
            except OSError:
                return
            if not chunk:
                return
            *lines, pending = (pending + chunk).split(b"\n")
            spoken = [words(line.decode("utf-8", "replace")) for line in lines
                      if b"SPEECH" in line and b"GENERATOR" not in line]
            with self._lock:
                self._heard += spoken

    def read(self):
        with self._lock:
            return list(self._heard)

    def _wait_until(self, holds, since):
        """Waits until `holds` is true of the utterances after the first
        `since`; returns None, or what was heard instead."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            heard = self.read()[since:]
            if holds(heard):
                return None
            if time.monotonic() > deadline:
                return heard
            time.sleep(0.1)

    def wait_for(self, expected, since):
        """Waits until the utterances after the first `since` hold each of
        `expected`, in order; returns None, or what was heard instead."""
        def in_order(heard):
            position = 0
            for text in expected:
                found = next((i for i in range(position, len(heard)) if words(text) in heard[i]), None)
                if found is None:
                    return False
                position = found + 1
            return True
        return self._wait_until(in_order, since)

    def wait_for_any(self, texts, since):
        """Waits until an utterance after the first `since` holds one of
        `texts`; returns None, or what was heard instead."""
        return self._wait_until(
            lambda heard: any(words(text) in utterance for utterance in heard for text in texts), since)


def missing(program, package):
    message = f"{program} is missing (package {package})"
    if os.environ.get("VELKOR_REQUIRE_ORCA") == "1":
        print(f"FAIL: {message}, and VELKOR_REQUIRE_ORCA=1", file=sys.stderr)
        return 1
    print(f"SKIP: {message}", file=sys.stderr)
    return 77


def main():
    for program, package in [(ORCA, "orca"), (XDOTOOL, "xdotool")]:
        if not os.access(program, os.X_OK):
            return missing(program, package)

    work = tempfile.mkdtemp(prefix="velkor-orca-")
    # Orca's settings and caches in folders of its own; no speech server is
    # started (SPEECHD_CMD), nor one that runs already used (SPEECHD_ADDRESS).
    environment = dict(os.environ, HOME=f"{work}/home", XDG_CONFIG_HOME=f"{work}/config",
                       XDG_DATA_HOME=f"{work}/data", XDG_CACHE_HOME=f"{work}/cache",
                       SPEECHD_CMD="/bin/false", SPEECHD_ADDRESS=f"unix_socket:{work}/speechd.sock",
                       QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    for folder in ["home", "config", "data", "cache"]:
        os.mkdir(f"{work}/{folder}")
    log = OrcaLog()
    started = time.monotonic()
    orca = subprocess.Popen([ORCA, f"--debug-file={log.path}"], env=environment,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    try:
        # Orca speaks as soon as it listens.
        if log.wait_for([""], 0) is not None:
            print("FAIL: Orca said nothing after it started", file=sys.stderr)
            return 1
        program = subprocess.Popen([sys.argv[1]], env=environment, stdout=subprocess.DEVNULL)
        since = len(log.read())
        # The window is there once Orca names it or its first focus; Orca 48
        # at times names only the window when it appears. Either way the
        # first Tab below must be spoken from "Habilitar ECN".
        heard = log.wait_for_any([FIRST_FOCUS, WINDOW_TITLE], since)
        if heard is not None:
            print(f"FAIL: neither the window nor its first focus was spoken; heard {heard}", file=sys.stderr)
            return 1
        window = subprocess.run([XDOTOOL, "search", "--sync", "--onlyvisible", "--name", WINDOW_TITLE],
                                env=environment, capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run([XDOTOOL, "windowactivate", "--sync", window], env=environment, check=True)

        for keys, expected in STEPS:
            since = len(log.read())
            subprocess.run([XDOTOOL, "key", "--delay", "200", keys], env=environment, check=True)
            heard = log.wait_for(expected, since)
            if heard is not None:
                print(f"FAIL: after {keys}, Orca did not say {expected}; it said {heard}", file=sys.stderr)
                return 1
            print(f"{keys}: heard {expected}")
        print(f"every step heard in {time.monotonic() - started:.0f} s")
        return 0
    finally:
        for process in [program, orca]:
            if process is not None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        subprocess.run(["rm", "-rf", work], check=False)


if __name__ == "__main__":
    sys.exit(main())
