package zt7310.tool.common;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * Where files are. Paths on the command line are taken from the directory the tool was
 * called in (property zt7310.userDir, set by ./zt7310). The driver, and the library's
 * reader through which the tool inspects configurations, read etc/Zt7310Driver.ini below
 * the current directory; ./zt7310 runs the JVM in a private directory of its own, and
 * the bytes of the configuration chosen are written there.
 */
public final class Workspace {
    public static final String CONFIG_NAME = "Zt7310Driver.ini";
    public static final String DEFAULT_CONFIG = "etc/" + CONFIG_NAME;

    private final Path userDir;

    public Workspace() {
        userDir = Path.of(System.getProperty("zt7310.userDir", System.getProperty("user.dir")));
    }

    public Path resolve(String path) {
        return userDir.resolve(path).normalize();
    }

    /**
     * Reads the configuration file, the one time the tool reads it, and makes its bytes the
     * configuration the library reads; returns them.
     */
    public byte[] useConfiguration(String shown) {
        Path file = resolve(shown);
        if (Files.isDirectory(file)) throw ToolError.unusable("cannot read configuration " + shown + ": it is a directory");
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (NoSuchFileException e) {
            throw ToolError.unusable("cannot read configuration " + shown + ": no such file");
        } catch (AccessDeniedException e) {
            throw ToolError.unusable("cannot read configuration " + shown + ": permission denied");
        } catch (IOException e) {
            throw ToolError.unusable("cannot read configuration " + shown + ": " + Failure.reason(e));
        }
        Path target = Path.of("etc", CONFIG_NAME).toAbsolutePath();
        try {
            if (Files.exists(target)) {
                if (Files.isSameFile(target, file)) return bytes;
                // Never overwrite a configuration that is not ours.
                throw ToolError.unusable("the working directory holds another " + DEFAULT_CONFIG
                        + "; run the tool through ./zt7310");
            }
            Files.createDirectories(target.getParent());
            Files.write(target, bytes, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
        } catch (IOException e) {
            throw ToolError.unusable("cannot copy configuration " + shown + " for the driver: " + Failure.reason(e));
        }
        return bytes;
    }
}
