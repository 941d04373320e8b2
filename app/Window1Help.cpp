#include "Window1.h"

void Window1::cbECN_MouseEnter() {}
void Window1::cbBacklog_MouseEnter() {}
void Window1::cbTimeouts_MouseEnter() {}
void Window1::cbBBR_MouseEnter() {}
void Window1::btnEstado_MouseEnter() {}
void Window1::btnGenerar_MouseEnter() {}
void Window1::btnAplicar_MouseEnter() {}
void Window1::txtDescripcion_MouseEnter() {}

bool Window1::ImageViewer1_MouseDown(int, int)
{
    return false;
}
