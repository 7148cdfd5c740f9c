package zt7310.tool.reading;

/**
 * Takes each sheet as soon as the printer has finished it: it ejected the sheet or fed past
 * the form's last line. The printer keeps no finished sheet, so what a sink keeps is all
 * that stays of it.
 */
public interface SheetSink {
    void sheet(Sheet sheet);

    /** After the job's last sheet; writes out what the sink still holds. */
    default void finish() {}
}
