#include "common/db/FbErrorText.h"

#include <QStringList>

namespace {

struct TCause
{
    QStringList Marks;   // any of them, case-insensitive
    const char *Sentence;
};

// In this order: a message names the particular cause before the general one (an I/O error for
// a full disk or a denied file).
const TCause kCauses[] = {
    {{"No space left", "disk full", "Disk quota"}, "磁盘空间不足"},
    {{"Permission denied", "no permission", "read-only", "readonly"}, "没有读写数据库文件的权限"},
    {{"No such file", "cannot find", "not found"}, "找不到数据库文件"},
    {{"not a valid database", "corrupt", "wrong page type", "unsupported on-disk structure", "checksum"},
     "数据库文件已损坏，或不是本程序的数据库"},
    {{"I/O error"}, "无法读写数据库文件"},
    {{"user name and password", "login"}, "数据库用户名或密码不正确"},
    {{"Table unknown", "Column unknown", "Procedure unknown", "Generator"}, "数据库中缺少程序需要的表或字段"},
    {{"lock conflict", "deadlock", "update conflicts", "lock time-out", "object in use"}, "数据正被其他程序使用，请稍后再试"},
    {{"PRIMARY or UNIQUE KEY", "FOREIGN KEY", "validation error", "not null"}, "数据不符合数据库的规则(重复或缺少必填内容)"},
    {{"truncation", "overflow", "too long"}, "数据超出了数据库字段的长度或范围"},
    {{"network", "connection", "shutdown", "shut down"}, "与数据库的连接已中断"},
};

// The program's own messages are Chinese; the engine's are English, with Chinese only in the
// names it quotes (a file's path).
bool SaidInChinese(const QString &text)
{
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c.unicode() >= 0x2E80)
            return true;
    }
    return false;
}

// The engine's text without the copy hint the query helpers put before it.
QString EngineText(const QString &message)
{
    static const QString hint = QStringLiteral("Ctrl+C 拷贝此信息");
    const QString text = message.trimmed();
    return text.startsWith(hint) ? text.mid(hint.size()).trimmed() : text;
}

} // namespace

QString FbErrorCause(const QString &message)
{
    if (SaidInChinese(EngineText(message)))
        return {};
    for (const TCause &cause : kCauses)
        for (const QString &mark : cause.Marks)
            if (message.contains(mark, Qt::CaseInsensitive))
                return QString::fromUtf8(cause.Sentence);
    return QStringLiteral("数据库操作失败");
}

QString FbErrorText(const QString &message)
{
    const QString cause = FbErrorCause(message);
    const QString text = EngineText(message);
    if (cause.isEmpty())
        return text;
    return text.isEmpty() ? cause : cause + QStringLiteral("\r\n") + text;
}
