/* The peer of the start-up benchmark: a program linked against GTK in the
 * ordinary way that starts it and ends. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    return 0;
}
