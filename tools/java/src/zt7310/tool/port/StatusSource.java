package zt7310.tool.port;

/** What answers the driver's status questions for the tool's port: a script, or the printer line. */
public interface StatusSource {
    /** The answer to a status question (101 before initialisation, 100 for paper). */
    int answer(int query);

    /** A few words on an answer just given, for the transcript. */
    String explain(int query, int answer);
}
