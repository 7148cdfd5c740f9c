package zt7310.tool.cli;

import java.io.PrintStream;
import zt7310.tool.common.Workspace;

/** A command of the tool, its options read: runs, and returns the exit status. */
interface ToolCommand {
    int run(Workspace workspace, PrintStream out, PrintStream err) throws InterruptedException;
}
