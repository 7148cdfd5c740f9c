package zt7310.tool.common;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Where files are. Paths on the command line are taken from the directory the tool was
 * called in (property zt7310.userDir, set by ./zt7310). The driver, and the library's
 * reader through which the tool inspects configurations, read etc/Zt7310Driver.ini below
 * the current directory; ./zt7310 runs the JVM in a private directory of its own, and
 * the configuration chosen is copied there.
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

    /** Makes the configuration file the one the library reads; returns it. */
    public Path useConfiguration(String shown) {
        Path file = resolve(shown);
        if (Files.isDirectory(file)) throw ToolError.unusable("cannot read configuration " + shown + ": it is a directory");
        if (!Files.isReadable(file)) {
            String why = Files.exists(file) ? "permission denied" : "no such file";
            throw ToolError.unusable("cannot read configuration " + shown + ": " + why);
        }
        Path target = Path.of("etc", CONFIG_NAME).toAbsolutePath();
        try {
            if (Files.exists(target)) {
                if (Files.isSameFile(target, file)) return file;
                // Never overwrite a configuration that is not ours.
                throw ToolError.unusable("the working directory holds another " + DEFAULT_CONFIG
                        + "; run the tool through ./zt7310");
            }
            Files.createDirectories(target.getParent());
            Files.copy(file, target);
        } catch (IOException e) {
            throw ToolError.unusable("cannot copy configuration " + shown + " for the driver: " + Failure.reason(e));
        }
        return file;
    }
}
