/* The GTK 3 peer of the console benchmark: a shown window whose text view
 * is given COUNT log lines, each appended at the end and the text trimmed
 * to its last CAP lines, as a log view keeps a bounded history. Prints the
 * seconds of each line's append and trim, one a line, then the seconds the
 * main loop took afterwards to lay out what the lines left.
 *
 *     gtk_text_view_log COUNT CAP */

#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

/* The same lines as the benchmark's own (console_bench.cc). */
static void log_line(int n, char* out, size_t size) {
    snprintf(out, size, "plugin_host: package %d loaded from /home/user/.config/corvane/Packages/P%d in %d ms\n",
             n, n % 97, n % 13);
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int const count = atoi(argv[1]);
    int const cap = atoi(argv[2]);
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 250);
    GtkWidget* scrolled = gtk_scrolled_window_new(NULL, NULL);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_widget_show_all(window);
    while (gtk_events_pending()) gtk_main_iteration();

    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    double* seconds = g_new(double, count);
    char line[256];
    for (int i = 0; i < count; ++i) {
        log_line(i, line, sizeof line);
        gint64 const start = g_get_monotonic_time();
        GtkTextIter end;
        gtk_text_buffer_get_end_iter(buffer, &end);
        gtk_text_buffer_insert(buffer, &end, line, -1);
        /* The last line is the empty one after the final line break. */
        int const excess = gtk_text_buffer_get_line_count(buffer) - cap;
        if (excess > 0) {
            GtkTextIter first, cut;
            gtk_text_buffer_get_start_iter(buffer, &first);
            gtk_text_buffer_get_iter_at_line(buffer, &cut, excess);
            gtk_text_buffer_delete(buffer, &first, &cut);
        }
        seconds[i] = (g_get_monotonic_time() - start) / 1e6;
    }
    gint64 const settle = g_get_monotonic_time();
    while (gtk_events_pending()) gtk_main_iteration();
    double const settled = (g_get_monotonic_time() - settle) / 1e6;
    for (int i = 0; i < count; ++i) printf("%.9f\n", seconds[i]);
    printf("%.9f\n", settled);
    g_free(seconds);
    return 0;
}
