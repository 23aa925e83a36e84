/* The floor for a run of coeficientes: a minimal C program that only writes
   the bytes of a typical session's screen and exits. */
#include <unistd.h>

static const char screen[] =
    " \nA) COEFICIENTE DE CHRISTIANSEN\n------------------------------\n"
    "Longitud lateral (m), separacion (m) y caudal medio (l/h)?\n \n"
    "B) CONEXIONES EMISOR-LATERAL\n----------------------------\n \n"
    "Tipo de conexion del emisor:\n   1. Sobre linea\n   2. Interlinea\n   3. Microtubo\n\n"
    "Tipo de conexion: (1) grande, (2) estandar,(3) peque\xe7" "a\ndi?\n"
    "Numero de goteros  100\nF de Christiansen= .369\nfe emisor-lateral=  .11\n"
    "Coeficiente de otras perdidas=  .41\nStop - Program terminated.\n";

int main(void) { return write(1, screen, sizeof screen - 1) == (ssize_t)(sizeof screen - 1) ? 0 : 1; }
