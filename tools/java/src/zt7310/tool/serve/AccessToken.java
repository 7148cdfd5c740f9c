package zt7310.tool.serve;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.security.SecureRandom;
import java.util.Base64;
import java.util.EnumSet;
import java.util.Set;
import java.util.regex.Pattern;
import zt7310.tool.common.Failure;
import zt7310.tool.common.ToolError;

/**
 * The page's access token: whoever holds it sees the jobs, which hold the customers' data.
 * It is made at the first start and kept in the jobs' folder (FILE, readable by its owner
 * only), or read from a file the operator gives. It is made of characters that stand in an
 * address as they are, so that the page's address can carry it.
 */
final class AccessToken {
    static final String FILE = "http-token";
    private static final Pattern FORM = Pattern.compile("[A-Za-z0-9._~-]{16,256}");
    private static final Set<PosixFilePermission> OTHERS = EnumSet.of(PosixFilePermission.GROUP_READ,
            PosixFilePermission.GROUP_WRITE, PosixFilePermission.OTHERS_READ, PosixFilePermission.OTHERS_WRITE);

    final String value;
    private final byte[] digest;

    private AccessToken(String value) {
        this.value = value;
        this.digest = digest(value);
    }

    /** The token kept in folder, made there when there is none. */
    static AccessToken inFolder(Path folder) {
        Path file = folder.resolve(FILE);
        if (!Files.exists(file, java.nio.file.LinkOption.NOFOLLOW_LINKS)) {
            try {
                make(folder, file);
            } catch (IOException e) {
                throw ToolError.unusable("cannot make the page's access token in " + file + ": " + Failure.reason(e));
            }
        }
        return read(file, file.toString());
    }

    /** The token in file (as the user gave it: shown), which must exist. */
    static AccessToken read(Path file, String shown) {
        String text;
        try {
            Set<PosixFilePermission> mode = posix(file) ? Files.getPosixFilePermissions(file) : Set.of();
            EnumSet<PosixFilePermission> open = EnumSet.noneOf(PosixFilePermission.class);
            open.addAll(mode);
            open.retainAll(OTHERS);
            if (!open.isEmpty()) {
                throw ToolError.unusable("the page's access token in " + shown + " may be read or changed by others (mode "
                        + PosixFilePermissions.toString(mode) + "): make it readable by its owner only (chmod 600)");
            }
            text = Files.readString(file, StandardCharsets.UTF_8).strip();
        } catch (IOException e) {
            throw ToolError.unusable("cannot read the page's access token in " + shown + ": " + Failure.reason(e));
        }
        if (!FORM.matcher(text).matches()) {
            throw ToolError.unusable("the page's access token in " + shown
                    + " must be one line of 16 to 256 letters, digits and . _ ~ -");
        }
        return new AccessToken(text);
    }

    /**
     * Writes a new token under a part name, made readable by its owner only as it is created
     * (no moment when others could open it), synced, then renamed into place.
     */
    private static void make(Path folder, Path file) throws IOException {
        byte[] random = new byte[32];
        new SecureRandom().nextBytes(random);
        String token = Base64.getUrlEncoder().withoutPadding().encodeToString(random);
        Path part = folder.resolve(FILE + ".part");
        // A part left by a start that stopped half-way. The folder is this printer's alone
        // (locked, or temporary), so nothing else writes here meanwhile.
        Files.deleteIfExists(part);
        FileAttribute<?>[] ownerOnly = posix(folder)
                ? new FileAttribute<?>[] {PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------"))}
                : new FileAttribute<?>[0];
        try {
            try (FileChannel out = FileChannel.open(part, Set.of(StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE),
                    ownerOnly)) {
                ByteBuffer bytes = ByteBuffer.wrap((token + "\n").getBytes(StandardCharsets.US_ASCII));
                while (bytes.hasRemaining()) out.write(bytes);
                Durable.file(out);
            }
            Files.move(part, file, StandardCopyOption.ATOMIC_MOVE);
            Durable.folder(folder);
        } catch (IOException e) {
            Files.deleteIfExists(part);
            throw e;
        }
    }

    private static boolean posix(Path path) {
        return path.getFileSystem().supportedFileAttributeViews().contains("posix");
    }

    /** Whether given is the token, compared in a time that does not tell how much of it matched. */
    boolean matches(String given) {
        return given != null && MessageDigest.isEqual(digest, digest(given));
    }

    private static byte[] digest(String text) {
        try {
            return MessageDigest.getInstance("SHA-256").digest(text.getBytes(StandardCharsets.UTF_8));
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every JDK has SHA-256", e);
        }
    }
}
