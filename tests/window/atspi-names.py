#!/usr/bin/python3
"""Usage: atspi-names.py PROGRAM

Starts PROGRAM (Velkor) on the X display with Qt's accessibility bridge on and
reads its window as a screen reader does, through the AT-SPI registry: every
control that a screen reader announces must carry the name and the
description below, and what can be pressed must offer the press action.
Needs a session bus with the accessibility bus on it (x-session.sh
--accessibility). Exits 77 (skipped) without python3-pyatspi.
"""
import os
import subprocess
import sys
import time

try:
    import pyatspi
except ImportError:
    print("SKIP: pyatspi is missing (package python3-pyatspi)", file=sys.stderr)
    sys.exit(77)

# Name -> (role, description), as a screen reader reads them out. Roles are
# compared as AT-SPI's numbers: their names differ between releases ("push
# button" in AT-SPI 2.46, "button" in later ones).
EXPECTED = {
    "Habilitar ECN (tcp_ecn=1)": (pyatspi.ROLE_CHECK_BOX, "Activa ECN (Explicit Congestion Notification) para mejorar la gestión de congestión en TCP."),
    "Aumentar backlog y somaxconn": (pyatspi.ROLE_CHECK_BOX, "Aumenta los buffers de red (somaxconn, backlog) para mejorar el rendimiento con muchas conexiones simultáneas."),
    "Ajustar timeouts TCP": (pyatspi.ROLE_CHECK_BOX, "Ajusta los tiempos de espera TCP para optimizar cierres y mantener conexiones activas."),
    "Usar BBR si está disponible": (pyatspi.ROLE_CHECK_BOX, "Usa el algoritmo de congestión BBR si está disponible, mejorando la velocidad en redes de alta latencia."),
    "Leer estado": (pyatspi.ROLE_PUSH_BUTTON, "Lee valores actuales (sysctl) y los muestra abajo. No modifica nada."),
    "Generar conf": (pyatspi.ROLE_PUSH_BUTTON, "Genera el texto de 99-velkor.conf según las opciones. No lo aplica."),
    "Aplicar (root)": (pyatspi.ROLE_PUSH_BUTTON, "Escribe /etc/sysctl.d/99-velkor.conf y ejecuta sysctl --system (pkexec)."),
    "Salida": (pyatspi.ROLE_TEXT, ""),
    "Ayuda": (pyatspi.ROLE_TEXT, "Velkor es una herramienta gráfica  que permite consultar, generar y aplicar ajustes de red TCP/IP avanzados en sistemas Linux."),
    "Logotipo de Velkor": (pyatspi.ROLE_PUSH_BUTTON, "Abre el sitio web del autor en el navegador."),
}


# What a screen reader can activate: each of these offers the press action.
PRESSABLE = ["Leer estado", "Generar conf", "Aplicar (root)", "Logotipo de Velkor"]
PRESS = "Press"


def action_names(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def controls(node):
    """Every accessible below `node`, as (name, role, description, focusable, actions)."""
    found = []
    for child in node:
        if child is None:
            continue
        focusable = child.getState().contains(pyatspi.STATE_FOCUSABLE)
        found.append((child.name, child.getRole(), child.description, focusable, action_names(child)))
        found.extend(controls(child))
    return found


def velkor_controls(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is not None and application.get_process_id() == pid:
            return controls(application)
    return []


def main():
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([sys.argv[1]], env=environment)
    try:
        # Wait until the window and all its controls are on the bus.
        deadline = time.monotonic() + 60
        found = []
        while time.monotonic() < deadline:
            found = velkor_controls(program.pid)
            if all(any(name == wanted for name, *_ in found) for wanted in EXPECTED):
                break
            time.sleep(0.2)
        failures = []
        for wanted, (role, description) in EXPECTED.items():
            matches = [entry for entry in found if entry[0] == wanted]
            if len(matches) != 1:
                failures.append(f"{wanted!r}: found {len(matches)} times")
                continue
            _, got_role, got_description, _, got_actions = matches[0]
            if (got_role, got_description) != (role, description):
                failures.append(f"{wanted!r}: role {got_role}, description {got_description!r}; "
                                f"expected {role}, {description!r}")
            if wanted in PRESSABLE and PRESS not in got_actions:
                failures.append(f"{wanted!r}: actions {got_actions}, none is {PRESS!r}")
        # Nothing that takes the focus goes unnamed.
        for name, role, _, focusable, _ in found:
            if focusable and not name and role not in (pyatspi.ROLE_FILLER, pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_PANEL):
                failures.append(f"an unnamed {role} takes the focus")
        for failure in failures:
            print("FAIL:", failure, file=sys.stderr)
        if not failures:
            print(f"{len(EXPECTED)} controls named and described as expected")
        return 1 if failures else 0
    finally:
        program.terminate()
        program.wait()


if __name__ == "__main__":
    sys.exit(main())
