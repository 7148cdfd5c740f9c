package zt7310.bench;

/**
 * One way of doing a request, timed in batches. Each arm has its loop of its own, so the
 * JIT compiles each loop for its one call and no arm pays for another's dispatch.
 */
abstract class Arm {
    final String name;

    Arm(String name) {
        this.name = name;
    }

    /** Does the request times times; returns something derived from the answers. */
    abstract long run(int times);

    /** The answers that times correct runs give back; run's result is checked against it. */
    abstract long expected(int times);
}
