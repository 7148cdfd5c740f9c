#include "sequence_keys.h"

namespace zt7310 {

// Written as byte escapes so that the bytes do not depend on the source encoding;
// a test compares each one with its characters encoded as GBK.
const char* const kSequenceKeys[kLoadedSlots] = {
    "\xBB\xD8\xB3\xB5",                                                  // 0  回车
    "\xBB\xBB\xD0\xD0",                                                  // 1  换行
    "\xCD\xCB\xD6\xBD",                                                  // 2  退纸
    "\xB1\xB6\xB8\xDF",                                                  // 3  倍高
    "\xBA\xDA\xCC\xE5",                                                  // 4  黑体
    "\xC6\xD5\xCD\xA8\xD7\xD6\xCC\xE5",                                  // 5  普通字体
    "\xC9\xE8\xD6\xC3\xC1\xD0\xBE\xE0" "1/180",                          // 6  设置列距1/180
    "\xC9\xE8\xD6\xC3\xD0\xD0\xBE\xE0",                                  // 7  设置行距
    "\xC9\xE8\xD2\xB3\xB6\xA5\xBE\xE0",                                  // 8  设页顶距
    "\xC9\xE8\xB6\xA8\xD2\xB3\xB3\xA4",                                  // 9  设定页长
    "\xBE\xF8\xB6\xD4\xD0\xD0\xB6\xA8\xCE\xBB",                          // 10 绝对行定位
    "\xCF\xE0\xB6\xD4\xD0\xD0\xB6\xA8\xCE\xBB",                          // 11 相对行定位
    "\xBE\xF8\xB6\xD4\xC1\xD0\xB6\xA8\xCE\xBB",                          // 12 绝对列定位
    "\xCF\xE0\xB6\xD4\xC1\xD0\xB6\xA8\xCE\xBB",                          // 13 相对列定位
    "\xD4\xDD\xCA\xB1\xB9\xD8\xB1\xD5\xB8\xA8\xBF\xDA",                  // 14 暂时关闭辅口
    "\xC8\xA1\xCF\xFB\xD4\xDD\xCA\xB1\xB9\xD8\xB1\xD5\xB8\xA8\xBF\xDA",  // 15 取消暂时关闭辅口
    "\xD6\xC3\xBC\xEC\xB2\xE2\xD6\xBD\xB1\xDF\xB1\xEA\xD6\xBE",          // 16 置检测纸边标志
    "\xC8\xA1\xCF\xFB\xD6\xC3\xBC\xEC\xB2\xE2\xD6\xBD\xB1\xDF\xB1\xEA\xD6\xBE",  // 17 取消置检测纸边标志
    "\xB1\xB6\xBF\xED",                                                  // 18 倍宽
    "\xC8\xA1\xCF\xFB\xB1\xB6\xBF\xED",                                  // 19 取消倍宽
    "\xC8\xA1\xCF\xFB\xB1\xB6\xB8\xDF",                                  // 20 取消倍高
    "\xB1\xB6\xB8\xDF\xB1\xB6\xBF\xED",                                  // 21 倍高倍宽
    "\xC8\xA1\xCF\xFB\xB1\xB6\xB8\xDF\xB1\xB6\xBF\xED",                  // 22 取消倍高倍宽
    "\xC8\xA1\xCF\xFB\xBA\xDA\xCC\xE5",                                  // 23 取消黑体
    "\xD7\xDC\xC7\xE5",                                                  // 24 总清
    "\xB8\xB3\xD3\xE8\xD7\xD4\xB6\xAF\xB2\xD9\xD7\xF7",                  // 25 赋予自动操作
    "\xC9\xE8\xD6\xC3" "KORALDEN" "\xB7\xBD\xCA\xBD",                    // 26 设置KORALDEN方式
    "\xC9\xE8\xD6\xC3\xB2\xD9\xD7\xF7\xD4\xB1\xC7\xEB\xC7\xF3",          // 27 设置操作员请求
    "\xC8\xFD\xB1\xB6\xBF\xED",                                          // 28 三倍宽
    "\xC8\xA1\xCF\xFB\xC8\xFD\xB1\xB6\xBF\xED",                          // 29 取消三倍宽
    "\xCF\xC2\xBB\xAE\xCF\xDF",                                          // 30 下划线
    "\xC8\xA1\xCF\xFB\xCF\xC2\xBB\xAE\xCF\xDF",                          // 31 取消下划线
    "\xB3\xF5\xCA\xBC\xBB\xAF\xB2\xD9\xD7\xF7",                          // 32 初始化操作
    "\xB5\xC8\xB4\xFD\xBD\xF8\xD6\xBD",                                  // 33 等待进纸
    "\xCB\xAE\xC6\xBD\xD1\xB9\xCB\xF5",                                  // 34 水平压缩
};

const char kCurrencyKey[] = "\xBB\xF5\xB1\xD2\xB7\xFB\xBA\xC5\xB1\xE0\xC2\xEB";  // 货币符号编码

}  // namespace zt7310
