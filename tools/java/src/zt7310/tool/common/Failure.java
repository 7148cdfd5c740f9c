package zt7310.tool.common;

import java.io.IOException;
import java.net.ConnectException;
import java.net.NoRouteToHostException;
import java.net.SocketTimeoutException;
import java.net.UnknownHostException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.NoSuchFileException;
import java.nio.file.NotDirectoryException;

/** Says in a few words why an input or output operation failed. */
public final class Failure {
    private Failure() {}

    public static String reason(IOException failure) {
        if (failure instanceof NoSuchFileException || failure instanceof NotDirectoryException) {
            return "no such file or directory";
        }
        if (failure instanceof AccessDeniedException) return "permission denied";
        if (failure instanceof FileSystemException && ((FileSystemException) failure).getReason() != null) {
            return ((FileSystemException) failure).getReason().toLowerCase(java.util.Locale.ROOT);
        }
        if (failure instanceof UnknownHostException) return "unknown host";
        if (failure instanceof SocketTimeoutException) return "no answer in time";
        if (failure instanceof ConnectException || failure instanceof NoRouteToHostException) {
            String message = failure.getMessage();
            return message == null ? "cannot connect" : message.toLowerCase(java.util.Locale.ROOT);
        }
        String message = failure.getMessage();
        return message == null ? failure.getClass().getSimpleName() : message.toLowerCase(java.util.Locale.ROOT);
    }
}
