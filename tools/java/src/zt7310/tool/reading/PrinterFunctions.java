package zt7310.tool.reading;

import java.util.HashMap;
import java.util.Map;

/**
 * What each printer function of the configuration does, named by its key: a few words for
 * the transcript and its effect on the page, as the preview's printer understands it. The
 * driver only sends the bytes; this is the tool's reading of them.
 */
final class PrinterFunctions {
    private static final Map<String, Object[]> BY_KEY = new HashMap<>();

    static {
        add("回车", "carriage return", Effect.CARRIAGE_RETURN);
        add("换行", "line feed", Effect.LINE_FEED);
        add("退纸", "eject", Effect.EJECT);
        add("倍高", "double height", Effect.DOUBLE_HEIGHT_ON);
        add("黑体", "bold", Effect.BOLD_ON);
        add("普通字体", "normal font", Effect.NORMAL);
        add("设置列距1/180", "column spacing", Effect.NONE);
        add("设置行距", "line spacing", Effect.NONE);
        add("设页顶距", "top margin", Effect.NONE);
        add("设定页长", "page length", Effect.NONE);
        add("绝对行定位", "absolute row", Effect.NONE);
        add("相对行定位", "relative row", Effect.NONE);
        add("绝对列定位", "absolute column", Effect.NONE);
        add("相对列定位", "relative column", Effect.NONE);
        add("暂时关闭辅口", "close auxiliary port", Effect.NONE);
        add("取消暂时关闭辅口", "reopen auxiliary port", Effect.NONE);
        add("置检测纸边标志", "paper edge detection", Effect.NONE);
        add("取消置检测纸边标志", "no paper edge detection", Effect.NONE);
        add("倍宽", "double width", Effect.DOUBLE_WIDTH_ON);
        add("取消倍宽", "cancel double width", Effect.DOUBLE_WIDTH_OFF);
        add("取消倍高", "cancel double height", Effect.DOUBLE_HEIGHT_OFF);
        add("倍高倍宽", "double height and width", Effect.DOUBLE_BOTH_ON);
        add("取消倍高倍宽", "cancel double height and width", Effect.DOUBLE_BOTH_OFF);
        add("取消黑体", "cancel bold", Effect.BOLD_OFF);
        add("总清", "reset", Effect.RESET);
        add("赋予自动操作", "automatic operation", Effect.NONE);
        add("设置KORALDEN方式", "KORALDEN mode", Effect.NONE);
        add("设置操作员请求", "operator request", Effect.NONE);
        add("三倍宽", "triple width", Effect.TRIPLE_WIDTH_ON);
        add("取消三倍宽", "cancel triple width", Effect.TRIPLE_WIDTH_OFF);
        add("下划线", "underline", Effect.UNDERLINE_ON);
        add("取消下划线", "cancel underline", Effect.UNDERLINE_OFF);
        add("初始化操作", "initialisation", Effect.RESET);
        add("等待进纸", "wait for paper", Effect.NONE);
        add("水平压缩", "horizontal compression", Effect.COMPRESS_ON);
    }

    private PrinterFunctions() {}

    private static void add(String key, String meaning, Effect effect) {
        BY_KEY.put(key, new Object[] {meaning, effect});
    }

    /** A few words on the function of a key, with the key. */
    static String meaning(String key) {
        Object[] function = BY_KEY.get(key);
        return function == null ? key : function[0] + " (" + key + ")";
    }

    static Effect effect(String key) {
        Object[] function = BY_KEY.get(key);
        return function == null ? Effect.NONE : (Effect) function[1];
    }
}
