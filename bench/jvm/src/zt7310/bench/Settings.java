package zt7310.bench;

/** How long and how often to measure; --quick only proves that everything runs. */
final class Settings {
    final boolean quick;
    final int rounds;
    final long batchNanos;
    final long firstWarmUpNanos;
    final long warmUpNanos;
    final int readRounds;
    final long readBatchNanos;
    /** Only the requests whose name holds this, and no readCfg; empty for everything. */
    String only = "";

    private Settings(boolean quick, int rounds, long batchNanos, long firstWarmUpNanos, long warmUpNanos,
            int readRounds, long readBatchNanos) {
        this.quick = quick;
        this.rounds = rounds;
        this.batchNanos = batchNanos;
        this.firstWarmUpNanos = firstWarmUpNanos;
        this.warmUpNanos = warmUpNanos;
        this.readRounds = readRounds;
        this.readBatchNanos = readBatchNanos;
    }

    static Settings parse(String[] args) {
        boolean quick = false;
        int rounds = 201;
        String only = "";
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("--quick")) {
                quick = true;
            } else if (args[i].equals("--rounds") && i + 1 < args.length) {
                rounds = Integer.parseInt(args[++i]);
            } else if (args[i].equals("--only") && i + 1 < args.length) {
                only = args[++i];
            } else {
                throw new IllegalArgumentException("usage: [--quick] [--rounds N] [--only REQUEST-NAME-PART]");
            }
        }
        Settings settings = quick
                ? new Settings(true, 3, 200_000, 200_000_000, 50_000_000, 2, 2_000_000)
                : new Settings(false, rounds, 3_000_000, 3_000_000_000L, 1_000_000_000, Math.max(11, rounds / 8),
                        30_000_000);
        settings.only = only;
        return settings;
    }
}
