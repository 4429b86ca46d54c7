/* Prints a Paradox table with pxlib only, nothing of the library under
 * test: a line per field ("name type length"), then a line per record
 * with the values joined by "|" (NULL for an empty field), text bytes as
 * stored, dates as Y-m-d, times as H:i:s, timestamps as Y-m-d H:i:s. */
#include <paradox.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Warnings are dropped and errors go to stderr, so stdout holds nothing but the dump that the test
   compares. */
static void on_error(pxdoc_t *doc, int type, const char *msg, void *data)
{
    (void)doc;
    (void)data;
    if (type != PX_Warning)
        fprintf(stderr, "pxlib: %s\n", msg);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "uso: %s tabella.DB\n", argv[0]);
        return 2;
    }
    PX_boot();
    pxdoc_t *doc = PX_new2(on_error, NULL, NULL, NULL);
    /* A table that can't be opened ends the program with 1, which the calling test sees as a
       failed run. */
    if (PX_open_file(doc, argv[1]) < 0)
        return 1;
    printf("codepage %d\n", doc->px_head->px_doscodepage);
    int nfields = PX_get_num_fields(doc);
    for (int i = 0; i < nfields; ++i) {
        pxfield_t *f = PX_get_field(doc, i);
        printf("field %s %d %d\n", f->px_fname, f->px_ftype, f->px_flen);
    }
    int nrecords = PX_get_num_records(doc);
    printf("records %d\n", nrecords);
    /* One buffer of a record's size, filled anew for each row; the field pointers below point into
       it. */
    char *buf = malloc(PX_get_recordsize(doc));
    for (int r = 0; r < nrecords; ++r) {
        if (!PX_get_record(doc, r, buf))
            return 1;
        int offset = 0;
        for (int i = 0; i < nfields; ++i) {
            pxfield_t *f = PX_get_field(doc, i);
            char *data = buf + offset;
            /* Fields follow each other without gaps, so lengths 30, 2 and 4 start at 0, 30 and 32.
               The offset moves on before the zero check, because its continue would otherwise
               leave the following fields misplaced. */
            offset += f->px_flen;
            if (i > 0)
                putchar('|');
            char *s = NULL;
            short sh;
            long l;
            double d;
            char b;
            int has = 0;
            /* all zero bytes: an empty field */
            int zero = 1;
            /* Stays 1 only if each byte of the field is zero. This is tested before decoding, so
               an empty number isn't printed as a value. */
            for (int k = 0; k < f->px_flen; ++k)
                zero = zero && data[k] == 0;
            if (zero) {
                fputs("NULL", stdout);
                continue;
            }
            switch (f->px_ftype) {
            case pxfAlpha:
                /* The comparison is made before the assignment, so has becomes 1 only when pxlib
                   delivered a value. The string is allocated by the document and must go back
                   through its own free function. */
                if ((has = PX_get_data_alpha(doc, data, f->px_flen, &s) > 0)) {
                    fputs(s, stdout);
                    doc->free(doc, s);
                }
                break;
            case pxfShort:
                if ((has = PX_get_data_short(doc, data, f->px_flen, &sh) > 0))
                    printf("%d", sh);
                break;
            case pxfLong:
                if ((has = PX_get_data_long(doc, data, f->px_flen, &l) > 0))
                    printf("%ld", l);
                break;
            case pxfNumber:
            case pxfCurrency:
                if ((has = PX_get_data_double(doc, data, f->px_flen, &d) > 0))
                    printf("%g", d);
                break;
            case pxfLogical:
                if ((has = PX_get_data_byte(doc, data, f->px_flen, &b) > 0))
                    fputs(b ? "true" : "false", stdout);
                break;
            case pxfDate:
                if ((has = PX_get_data_long(doc, data, f->px_flen, &l) > 0)) {
                    s = PX_date2string(doc, l, "Y-m-d");
                    fputs(s, stdout);
                    doc->free(doc, s);
                }
                break;
            case pxfTime:
                if ((has = PX_get_data_long(doc, data, f->px_flen, &l) > 0)) {
                    s = PX_time2string(doc, l, "H:i:s");
                    fputs(s, stdout);
                    doc->free(doc, s);
                }
                break;
            case pxfTimestamp:
                /* A timestamp is read as a double, unlike dates and times, which are whole
                   numbers. */
                if ((has = PX_get_data_double(doc, data, f->px_flen, &d) > 0)) {
                    s = PX_timestamp2string(doc, d, "Y-m-d H:i:s");
                    fputs(s, stdout);
                    doc->free(doc, s);
                }
                break;
            default:
                /* Marks the field as printed, so an unknown type shows "?" and not "?NULL". */
                has = 1;
                fputs("?", stdout);
            }
            /* Reached when pxlib gave no value although the bytes weren't all zero; the column is
               still filled, so the count of "|" stays right. */
            if (!has)
                fputs("NULL", stdout);
        }
        putchar('\n');
    }
    free(buf);
    PX_close(doc);
    PX_delete(doc);
    return 0;
}
