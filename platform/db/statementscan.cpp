#include "statementscan.h"

namespace plat {
namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Reads the statement once from left to right, one step per quoted text, cast, parameter, word
// or other character, writing what the database receives.
class Scanner {
public:
    Scanner(const QString& sql, Backend backend) : s(sql), postgres(backend == Backend::Postgres)
    {
        out.reserve(s.size() + 16);
    }

    ScannedStatement run()
    {
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quoted(c);
            else if (c == QLatin1Char(':') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char(':'))
                cast();
            else if (c == QLatin1Char(':') && i + 1 < s.size() && isIdentStart(s.at(i + 1)))
                parameter();
            else if (isIdentStart(c) && (i == 0 || !isIdentChar(s.at(i - 1))))
                word();
            else
                other(c);
        }
        if (orderDepth >= 0)
            closeTerm();
        result.sql = out;
        return result;
    }

private:
    // A quoted text or name as it stands, its doubled quotes included.
    void quoted(QChar quote)
    {
        int j = i + 1;
        while (j < s.size()) {
            if (s.at(j) == quote) {
                if (j + 1 < s.size() && s.at(j + 1) == quote) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        out += s.mid(i, j + 1 - i);
        i = j + 1;
        afterLike = false;
    }

    // PostgreSQL's "::" cast, never a parameter.
    void cast()
    {
        out += QLatin1String("::");
        i += 2;
    }

    void parameter()
    {
        int j = i + 1;
        while (j < s.size() && isIdentChar(s.at(j)))
            ++j;
        const QString name = s.mid(i + 1, j - i - 1).toLower();
        Q_ASSERT_X(!result.params.contains(name), "Dataset", "a statement names a parameter twice");
        result.params << name;
        result.likeParam << afterLike;
        out += QLatin1Char('?');
        // "\" escapes in every pattern (likepattern.h); PostgreSQL has it by default.
        if (afterLike && !postgres)
            out += QLatin1String(" escape '\\'");
        i = j;
        afterLike = false;
    }

    void word()
    {
        int j = i;
        while (j < s.size() && isIdentChar(s.at(j)))
            ++j;
        const QString word = s.mid(i, j - i);
        auto is = [&](const char* keyword) { return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; };
        if (!postgres && depth == orderDepth)
            orderTermWord(is);
        if (!postgres && is("order") && orderBy(j))
            return;
        if (is("like")) {
            out += postgres ? QStringLiteral("ilike") : word;
            afterLike = true;
        } else {
            out += word;
            afterLike = false;
        }
        i = j;
    }

    // A word inside the ORDER BY list being read: where a term's collation goes, or none.
    template <typename Is>
    void orderTermWord(const Is& is)
    {
        if (is("asc") || is("desc") || is("nulls")) {
            closeTerm();
        } else if (is("collate")) {
            termPending = false;
        } else if (is("limit") || is("offset")) {
            closeTerm();
            orderDepth = -1;
        } else if (is("iid") && termPending) {
            termIsKey = true;
        }
    }

    // "order" followed by "by" (from the end of "order" on): the two words written and the
    // ORDER BY list begun; false for any other "order".
    bool orderBy(int orderEnd)
    {
        int k = orderEnd;
        while (k < s.size() && s.at(k).isSpace())
            ++k;
        if (s.mid(k, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) != 0
            || (k + 2 < s.size() && isIdentChar(s.at(k + 2))))
            return false;
        out += s.mid(i, k + 2 - i);
        i = k + 2;
        orderDepth = depth;
        termPending = true;
        termIsKey = false;
        afterLike = false;
        return true;
    }

    void other(QChar c)
    {
        if (!postgres && depth == orderDepth) {
            if (c == QLatin1Char(',')) {
                closeTerm();
                termPending = true;
                termIsKey = false;
            } else if (c == QLatin1Char(')') || c == QLatin1Char(';')) {
                closeTerm();
                orderDepth = -1;
            } else if (!c.isSpace() && termPending && termIsKey) {
                termIsKey = false; // iid was only part of an expression
            }
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (!c.isSpace())
            afterLike = false;
        out += c;
        ++i;
    }

    // The end of an ORDER BY term: its collation, unless it has one or names iid.
    void closeTerm()
    {
        if (termPending && !termIsKey) {
            qsizetype end = out.size();
            while (end > 0 && out.at(end - 1).isSpace())
                --end;
            out.insert(end, QLatin1String(" collate pinyin"));
        }
        termPending = false;
    }

    const QString& s;
    const bool postgres;
    ScannedStatement result;
    QString out;
    int i = 0;
    bool afterLike = false;
    int depth = 0;
    int orderDepth = -1;      // the depth of the ORDER BY list being read, -1 outside one
    bool termPending = false; // the current term still wants its collation
    bool termIsKey = false;   // the current term names iid
};

} // namespace

ScannedStatement scanStatement(const QString& sql, Backend backend)
{
    return Scanner(sql, backend).run();
}

} // namespace plat
