#include "platform/report/ReportDocument.h"

#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportPicture.h"
#include "platform/sys/Clock.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <exception>
#include <limits>
#include <numeric>
#include <utility>

namespace
{

// ---------------------------------------------------------------- generator

// A pull generator: the band sequence of a report is written as nested loops
// and suspended after every band, so that layout can stop after any page.
// Every value is yielded from a named local (co_yield std::move(step)):
// g++ 12 destroys the temporary of "co_yield Step{...}" twice, which freed the
// linked detail rows a step shares while they were still in use.
template <typename T> class Generator
{
public:
    struct promise_type {
        std::optional<T> current;
        std::exception_ptr error;
        Generator get_return_object() { return Generator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T v)
        {
            current = std::move(v);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Generator(Handle h) : m_h(h) {}
    Generator(Generator &&o) noexcept : m_h(std::exchange(o.m_h, {})) {}
    Generator &operator=(Generator &&o) noexcept
    {
        if (this != &o) {
            if (m_h)
                m_h.destroy();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    Generator(const Generator &) = delete;
    ~Generator()
    {
        if (m_h)
            m_h.destroy();
    }

    // Runs to the next value; false at the end. Rethrows what the body threw.
    bool next()
    {
        if (!m_h || m_h.done())
            return false;
        m_h.resume();
        if (m_h.promise().error)
            std::rethrow_exception(std::exchange(m_h.promise().error, nullptr));
        return !m_h.done();
    }
    T &value() { return *m_h.promise().current; }

private:
    Handle m_h;
};

// ---------------------------------------------------------------- constants

constexpr int TextInsetX = 5; // 0.5 mm between a text and its frame
constexpr int TextInsetY = 2; // 0.2 mm
// The longest page of continuous roll paper, units: 100 m, more than a roll
// holds. Longer reports are refused; positions stay far inside int.
constexpr qint64 MaxRollLength = 1'000'000;

// A paint device of 254 dots per inch: one pixel is one unit (0.1 mm), so
// font metrics measured on it are in units.
const QImage &unitDevice()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(10000);
        i.setDotsPerMeterY(10000);
        return i;
    }();
    return img;
}

QFont layoutFont(const ReportFont &f)
{
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString objectKindWord(ReportObject::Kind k)
{
    switch (k) {
    case ReportObject::Kind::Barcode:
        return QStringLiteral("bar code");
    case ReportObject::Kind::Picture:
        return QStringLiteral("picture");
    case ReportObject::Kind::Text:
        return QStringLiteral("text");
    default:
        return QStringLiteral("object");
    }
}

// ---------------------------------------------------------------- compiled template

struct CompiledObject {
    const ReportObject *obj = nullptr;
    QString bandName;
    std::optional<ReportText> text;
    bool deferred = false; // written again when the page count is known
    QFont font;            // sized in points, measured on unitDevice()
    double lineSpacing = 0;
    double maxCharWidth = 0;
    mutable int deviceDpi = 0;
    mutable QFont deviceFont;

    // The font for a device of `dpi` whose painter draws in units.
    const QFont &fontFor(int dpi) const
    {
        if (dpi != deviceDpi) {
            deviceFont = font;
            deviceFont.setPointSizeF(obj->font.pointSize * ReportUnitsPerInch / dpi);
            deviceDpi = dpi;
        }
        return deviceFont;
    }
};

// The designed geometry of a band's objects, for stretching (see stretchBand).
struct StretchPlan {
    std::vector<int> top, bottom;     // per object, relative to the band
    std::vector<char> stretching;     // a text with autoStretch
    std::vector<char> follows;        // may take another height than designed
    std::vector<int> byTop, byBottom; // objects sorted by top, by bottom
    std::vector<int> bottoms;         // distinct bottoms of the stretching texts, ascending
    std::vector<int> slot;            // stretching texts: their bottom's index in `bottoms`
    std::vector<int> mateFrom;        // following objects: first index in `bottoms` below their top
};

struct CompiledBand {
    const ReportBand *band = nullptr;
    int source = -1; // data bands: their source; others: their own source, or -1
    int own = -1;    // the source unqualified names and aggregates use first
    std::vector<CompiledObject> objects;
    std::optional<ReportText> group;
    std::vector<std::pair<int, int>> links; // detail field, master field
    bool usesPage = false;
    StretchPlan plan; // empty when no text of the band stretches
};

struct Section {
    CompiledBand *master = nullptr;
    std::vector<CompiledBand *> headers; // outer to inner
    std::vector<CompiledBand *> footers; // same index as headers; may be null
    std::vector<CompiledBand *> details;
    CompiledBand *masterFooter = nullptr;
};

// Rows an aggregate runs over: a range of a source or a list of its rows.
struct Scope {
    int source = -1;
    int begin = 0;
    int end = 0;
    std::shared_ptr<const std::vector<int>> list;

    int size() const { return list ? int(list->size()) : end - begin; }
    int row(int i) const { return list ? (*list)[i] : begin + i; }
};

// One band to place, with the rows it prints (the context's current rows
// are already set by the generator).
struct Step {
    CompiledBand *band = nullptr;
    Scope scope;
    int line = 1;
    int row = -1; // the data band's row, for the page footer's page rows
};

struct Snapshot {
    std::vector<int> rows;
    int own = -1;
    Scope scope;
    int line = 1;
    int page = 1;
};

struct Item {
    enum class Kind { Text, Line, Rectangle, Picture, Barcode, Error };
    Kind kind = Kind::Text;
    const CompiledObject *co = nullptr;
    QRect rect;
    QStringList lines;
    bool clip = false;
    QImage image;       // a picture a field gave decoded
    QByteArray picture; // a picture's bytes, decoded when a page showing it is painted
    std::shared_ptr<const ReportBarcodeSymbol> barcode;
    std::shared_ptr<const Snapshot> snapshot;
};

struct Page {
    QSize size;
    std::vector<Item> items;
    std::vector<int> deferred; // indexes of items written again at the end
};

struct BandInstance {
    qint64 height = 0;
    std::vector<Item> items; // rects relative to the band
};

// Moves and grows the objects of a band instance whose stretching texts need
// more room than designed. grow[i] is how much taller than designed object i
// of the band must be for its text (0 for every other object); inst.items
// hold the objects' designed rectangles. The rules (docs/REPORTS.md):
// - An object moves down when objects above it moved or grew: by the largest
//   amount that the bottom of an object above it moved. "Above" means the
//   designed bottom is at or above the object's designed top, whatever the
//   horizontal position; objects beside a stretched text keep their place.
// - Stretching texts, lines and rectangles that share a row with a stretching
//   text (their designed heights overlap) keep the designed distance between
//   their bottom and its bottom: the frames of a table row stay in line.
// - Stretching texts, lines and rectangles whose designed bottom is the band's
//   designed bottom end at the band's bottom (column lines, frames).
// - The band ends at the lowest bottom of an object that moved or grew, never
//   above its designed height. Other objects keep their size.
//
// One sweep down the band's designed tops and bottoms (sorted once per band,
// in its StretchPlan): an object's move is the largest bottom move of the
// objects that ended above it, kept as a running maximum; the growth of its
// row mates comes from a tree of the stretching texts placed so far, by their
// bottoms. O(n log n) for n objects; positions are 64-bit, so no growth
// overflows.
//
// A band taller than `limit` is cut there: objects starting below it are
// left out, objects reaching below it end there. Returns false when the
// band had to be cut.
bool stretchBand(const CompiledBand &cb, BandInstance &inst, const std::vector<qint64> &grow, qint64 limit)
{
    const StretchPlan &p = cb.plan;
    const int n = int(cb.objects.size());
    const qint64 designHeight = cb.band->height;

    std::vector<qint64> shift(n, 0);
    std::vector<qint64> moved(n, 0); // how far the bottom of each object moved down
    // A Fenwick tree over the slots of `bottoms`, reversed: the largest bottom
    // move of the stretching texts placed so far whose bottom lies in a slot
    // or any later one.
    const int slotCount = int(p.bottoms.size());
    std::vector<qint64> tree(size_t(slotCount) + 1, 0);
    auto addMate = [&](int slot, qint64 v) {
        for (int k = slotCount - slot; k <= slotCount; k += k & -k)
            tree[size_t(k)] = qMax(tree[size_t(k)], v);
    };
    auto mates =
        [&](int fromSlot) { // stretching texts placed so far whose bottom is in slot fromSlot or later
            qint64 v = 0;
            for (int k = slotCount - fromSlot; k > 0; k -= k & -k)
                v = qMax(v, tree[size_t(k)]);
            return v;
        };

    qint64 above = 0; // the largest bottom move of the objects that ended so far
    auto finish = [&](int q) {
        qint64 m = shift[q] + grow[size_t(q)];
        if (p.follows[q])
            m = qMax(m, mates(p.mateFrom[q]));
        moved[q] = m;
        above = qMax(above, m);
    };

    std::vector<int> atTheirTop; // objects of no height: they end where they start
    size_t ti = 0, bi = 0;
    while (ti < size_t(n) || bi < size_t(n)) {
        const int c = qMin(ti < size_t(n) ? p.top[p.byTop[ti]] : std::numeric_limits<int>::max(),
                           bi < size_t(n) ? p.bottom[p.byBottom[bi]] : std::numeric_limits<int>::max());
        // Objects ending at c are above everything starting at c (a line at an
        // object's top edge is not above it). Their row mates started above c
        // and are placed already.
        for (; bi < size_t(n) && p.bottom[p.byBottom[bi]] == c; ++bi) {
            const int q = p.byBottom[bi];
            if (p.top[q] == c)
                atTheirTop.push_back(q);
            else
                finish(q);
        }
        const size_t first = ti;
        for (; ti < size_t(n) && p.top[p.byTop[ti]] == c; ++ti)
            shift[p.byTop[ti]] = above;
        for (size_t k = first; k < ti; ++k) {
            const int i = p.byTop[k];
            if (p.stretching[i])
                addMate(p.slot[i], shift[i] + grow[size_t(i)]);
        }
        for (int q : atTheirTop)
            finish(q);
        atTheirTop.clear();
    }

    qint64 height = designHeight;
    for (int i = 0; i < n; ++i)
        if (moved[i] > 0)
            height = qMax(height, p.bottom[i] + moved[i]);

    const bool fits = height <= limit;
    const CompiledObject *firstObject = cb.objects.data();
    std::vector<Item> kept;
    kept.reserve(inst.items.size());
    for (Item &it : inst.items) {
        const int i = int(it.co - firstObject);
        qint64 b = p.bottom[i] + moved[i];
        if (p.follows[i] && p.bottom[i] == designHeight)
            b = qMax(b, height);
        const qint64 top = p.top[i] + shift[i];
        if (!fits && top >= limit)
            continue; // below the cut
        qint64 h = it.rect.height();
        if (p.follows[i] || p.stretching[i])
            h = qMax(h, b - shift[i] - p.top[i]);
        if (!fits && h > 0 && top + h > limit) {
            h = limit - top;
            it.clip = true;
        }
        it.rect.translate(0, int(shift[i]));
        it.rect.setHeight(int(h));
        kept.push_back(std::move(it));
    }
    inst.items = std::move(kept);
    inst.height = qMin(height, limit);
    return fits;
}

// The designed geometry of a band's objects, sorted for stretchBand once per
// band rather than for every row.
void planStretch(CompiledBand &cb)
{
    StretchPlan &p = cb.plan;
    const int n = int(cb.objects.size());
    p.top.resize(n);
    p.bottom.resize(n);
    p.stretching.resize(n);
    p.follows.resize(n);
    for (int i = 0; i < n; ++i) {
        const ReportObject &o = *cb.objects[size_t(i)].obj;
        p.top[i] = qMin(o.y, o.y + o.height); // lines may run upwards
        p.bottom[i] = qMax(o.y, o.y + o.height);
        p.stretching[i] = o.kind == ReportObject::Kind::Text && o.autoStretch;
        // Objects that may take a height other than their own. Horizontal
        // lines stay horizontal and lines drawn upwards as they are.
        p.follows[i] = o.height > 0 && (p.stretching[i] || o.kind == ReportObject::Kind::Rectangle ||
                                        o.kind == ReportObject::Kind::Line);
        if (p.stretching[i])
            p.bottoms.push_back(p.bottom[i]);
    }
    p.byTop.resize(n);
    std::iota(p.byTop.begin(), p.byTop.end(), 0);
    p.byBottom = p.byTop;
    std::stable_sort(p.byTop.begin(), p.byTop.end(), [&](int a, int b) { return p.top[a] < p.top[b]; });
    std::stable_sort(p.byBottom.begin(), p.byBottom.end(),
                     [&](int a, int b) { return p.bottom[a] < p.bottom[b]; });
    std::sort(p.bottoms.begin(), p.bottoms.end());
    p.bottoms.erase(std::unique(p.bottoms.begin(), p.bottoms.end()), p.bottoms.end());
    p.slot.assign(n, -1);
    p.mateFrom.assign(n, int(p.bottoms.size()));
    for (int i = 0; i < n; ++i) {
        if (p.stretching[i])
            p.slot[i] =
                int(std::lower_bound(p.bottoms.begin(), p.bottoms.end(), p.bottom[i]) - p.bottoms.begin());
        if (p.follows[i]) // row mates: stretching texts that end below this object's top
            p.mateFrom[i] =
                int(std::upper_bound(p.bottoms.begin(), p.bottoms.end(), p.top[i]) - p.bottoms.begin());
    }
}

QStringList wrapText(const QString &text, const CompiledObject &co, int width, bool wrap)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    if (!wrap || width <= 0)
        return paragraphs;
    QStringList lines;
    const QFontMetricsF fm(co.font, &unitDevice());
    for (const QString &para : paragraphs) {
        if (para.isEmpty() || fm.horizontalAdvance(para) <= width) {
            lines << para;
            continue;
        }
        QTextLayout layout(para, co.font, &unitDevice());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

bool linesOverflow(const QStringList &lines, const CompiledObject &co, int width)
{
    for (const QString &l : lines) {
        // Most cells are short: no need to shape a text that fits even in the widest glyphs.
        if (l.size() * co.maxCharWidth <= width)
            continue;
        if (QFontMetricsF(co.font, &unitDevice()).horizontalAdvance(l) > width)
            return true;
    }
    return false;
}

struct ResolveKey {
    int own;
    QString qualifier;
    QString name;
    bool operator==(const ResolveKey &) const = default;
};

size_t qHash(const ResolveKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.own, k.qualifier, k.name);
}

struct Resolved {
    enum Kind { None, Field, Variable } kind = None;
    int source = -1;
    int field = -1;
    QVariant value;
};

} // namespace

// ================================================================ Impl

struct ReportDocument::Impl : public ReportEvalContext {
    ReportTemplate tmpl;
    ReportData data;
    QList<ReportVariable> callerVars;

    // Compiled.
    bool prepared = false;
    QString error;
    QStringList warnings;
    std::vector<std::shared_ptr<const ReportDataSource>> sources;
    QHash<QString, int> sourceIndex; // case-folded
    std::vector<std::unique_ptr<CompiledBand>> bands;
    std::vector<Section> sections;
    std::vector<CompiledBand *> titles, pageHeaders, columnHeaders, pageFooters, summaries;
    int defaultSource = -1;
    QHash<QString, QVariant> vars; // case-folded
    QDateTime printTime;           // DATE, TIME and NOW: the same on every page
    QHash<ResolveKey, Resolved> resolveCache;
    mutable ReportPictureCache pictures; // decoded when painted, at the size painted

    // Evaluation state.
    std::vector<int> rows; // current row per source
    int own = -1;
    Scope scope;
    int line = 1;
    int pageNo = 1;

    // Layout.
    std::vector<Page> pages;
    bool complete = false;
    bool started = false;
    std::optional<Generator<Step>> gen;
    Page cur;
    bool pageOpen = false;
    qint64 y = 0;                      // where the next band goes on the open page
    QSet<const ReportBand *> cutBands; // warned of: cut at the bottom of a page
    int bodyCount = 0;
    std::vector<std::vector<int>> pageRows; // per source: rows printed on the open page

    // ---- ReportEvalContext
    std::optional<QVariant> lookup(const QString &qualifier, const QString &name) override
    {
        const ResolveKey key{own, qualifier, name};
        auto it = resolveCache.constFind(key);
        if (it == resolveCache.constEnd())
            it = resolveCache.insert(key, resolve(own, qualifier, name));
        switch (it->kind) {
        case Resolved::Field:
            return fieldValue(it->source, it->field);
        case Resolved::Variable:
            return it->value;
        default:
            return std::nullopt;
        }
    }

    int forEachScopeRow(const std::function<void()> &perRow) override
    {
        const Scope s = scope;
        if (s.source < 0)
            return 0;
        const int savedRow = rows[s.source];
        const int savedOwn = own;
        const int savedLine = line;
        struct Restore {
            Impl *d;
            int src, row, own, line;
            ~Restore()
            {
                d->rows[src] = row;
                d->own = own;
                d->line = line;
            }
        } restore{this, s.source, savedRow, savedOwn, savedLine};
        own = s.source;
        const int n = s.size();
        for (int i = 0; i < n; ++i) {
            rows[s.source] = s.row(i);
            line = i + 1;
            perRow();
        }
        return n;
    }

    int pageNumber() override { return pageNo; }
    int totalPages() override
    {
        if (complete)
            return int(pages.size());
        return qMax(pageNo, int(pages.size()));
    }
    int lineNumber() override { return line; }
    QDateTime now() override { return printTime; }

    QVariant fieldValue(int source, int field) const
    {
        const int row = rows[source];
        if (row < 0)
            return QVariant();
        return sources[source]->value(row, field);
    }

    Resolved resolve(int ownSource, const QString &qualifier, const QString &name) const
    {
        Resolved r;
        if (!qualifier.isEmpty()) {
            const int s = sourceIndex.value(qualifier.toCaseFolded(), -1);
            if (s >= 0) {
                const int f = sources[s]->fieldIndex(name);
                if (f >= 0) {
                    r.kind = Resolved::Field;
                    r.source = s;
                    r.field = f;
                }
            }
            return r;
        }
        if (ownSource >= 0) {
            const int f = sources[ownSource]->fieldIndex(name);
            if (f >= 0) {
                r.kind = Resolved::Field;
                r.source = ownSource;
                r.field = f;
                return r;
            }
        }
        auto v = vars.constFind(name.toCaseFolded());
        if (v != vars.constEnd()) {
            r.kind = Resolved::Variable;
            r.value = *v;
            return r;
        }
        for (int s = 0; s < int(sources.size()); ++s) {
            if (s == ownSource)
                continue;
            const int f = sources[s]->fieldIndex(name);
            if (f >= 0) {
                r.kind = Resolved::Field;
                r.source = s;
                r.field = f;
                return r;
            }
        }
        return r;
    }

    bool resolvable(int ownSource, const QString &qualifier, const QString &name) const
    {
        return resolve(ownSource, qualifier, name).kind != Resolved::None;
    }

    // ---- preparing

    void reset()
    {
        prepared = false;
        error.clear();
        warnings.clear();
        sources.clear();
        sourceIndex.clear();
        bands.clear();
        sections.clear();
        titles.clear();
        pageHeaders.clear();
        columnHeaders.clear();
        pageFooters.clear();
        summaries.clear();
        defaultSource = -1;
        vars.clear();
        resolveCache.clear();
        gen.reset();
        pages.clear();
        complete = false;
        started = false;
        pageOpen = false;
        cur = Page();
        cutBands.clear();
        pictures.clear();
    }

    [[noreturn]] static void refuse(const QString &message) { throw ReportError(message); }

    static QString where(const CompiledObject &co)
    {
        return QStringLiteral("%1 \"%2\" in band \"%3\"")
            .arg(objectKindWord(co.obj->kind), co.obj->name, co.bandName);
    }

    void prepareOrThrow()
    {
        const QStringList names = data.names();
        for (const QString &n : names) {
            auto src = data.source(n);
            if (!src)
                continue;
            sourceIndex.insert(n.toCaseFolded(), int(sources.size()));
            sources.push_back(src);
        }
        rows.assign(sources.size(), 0);
        for (size_t s = 0; s < sources.size(); ++s)
            rows[s] = sources[s]->rowCount() > 0 ? 0 : -1;

        for (const ReportVariable &v : tmpl.variables)
            vars.insert(v.name.toCaseFolded(), v.value);
        for (const ReportVariable &v : callerVars)
            vars.insert(v.name.toCaseFolded(), v.value);
        printTime = Clock::current().now();

        // Bands and their texts.
        for (const ReportBand &b : tmpl.bands) {
            auto cb = std::make_unique<CompiledBand>();
            cb->band = &b;
            if (!b.dataSource.trimmed().isEmpty()) {
                cb->source = sourceIndex.value(b.dataSource.trimmed().toCaseFolded(), -1);
                if (cb->source < 0)
                    refuse(QStringLiteral(
                               "Band \"%1\" prints the data source \"%2\", which this print does not have.")
                               .arg(b.name, b.dataSource));
            } else if (b.type == ReportBand::Type::MasterData && sources.size() == 1) {
                cb->source = 0;
            } else if (b.type == ReportBand::Type::DetailData) {
                refuse(QStringLiteral("Detail band \"%1\" has no data source.").arg(b.name));
            }
            for (const ReportObject &o : b.objects) {
                CompiledObject co;
                co.obj = &o;
                co.bandName = b.name;
                if (o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::Barcode) {
                    co.font = layoutFont(o.font);
                    const QFontMetricsF fm(co.font, &unitDevice());
                    co.lineSpacing = fm.lineSpacing();
                    co.maxCharWidth = fm.maxWidth();
                }
                const bool hasText = o.kind == ReportObject::Kind::Text ||
                                     o.kind == ReportObject::Kind::Barcode ||
                                     (o.kind == ReportObject::Kind::Picture && !o.text.trimmed().isEmpty());
                if (hasText) {
                    QString err;
                    co.text = ReportText::parse(o.text, &err);
                    if (!co.text)
                        refuse(QStringLiteral("The %1: %2").arg(where(co), err));
                    co.deferred = co.text->usesTotalPages();
                    if (co.text->usesPage())
                        cb->usesPage = true;
                }
                cb->objects.push_back(std::move(co));
            }
            if (std::any_of(b.objects.begin(), b.objects.end(), [](const ReportObject &o) {
                    return o.kind == ReportObject::Kind::Text && o.autoStretch;
                }))
                planStretch(*cb);
            if (b.type == ReportBand::Type::GroupHeader) {
                QString err;
                const QString expr = b.groupExpression.trimmed();
                cb->group = ReportText::parse(expr, &err);
                if (!cb->group)
                    refuse(QStringLiteral("The group expression of band \"%1\": %2").arg(b.name, err));
                if (expr.isEmpty())
                    warnings << QStringLiteral("Group header \"%1\" has no group expression; it prints once.")
                                    .arg(b.name);
            }
            bands.push_back(std::move(cb));
        }

        // Sections and page bands, in template order.
        std::vector<CompiledBand *> pendingHeaders;
        Section *current = nullptr;
        size_t openFooters = 0; // headers of the current section still without footer
        for (auto &cbp : bands) {
            CompiledBand *cb = cbp.get();
            switch (cb->band->type) {
            case ReportBand::Type::ReportTitle:
                titles.push_back(cb);
                break;
            case ReportBand::Type::PageHeader:
                pageHeaders.push_back(cb);
                break;
            case ReportBand::Type::ColumnHeader:
                columnHeaders.push_back(cb);
                break;
            case ReportBand::Type::PageFooter:
                pageFooters.push_back(cb);
                break;
            case ReportBand::Type::Summary:
                summaries.push_back(cb);
                break;
            case ReportBand::Type::GroupHeader:
                pendingHeaders.push_back(cb);
                break;
            case ReportBand::Type::MasterData: {
                Section s;
                s.master = cb;
                s.headers = pendingHeaders;
                s.footers.assign(pendingHeaders.size(), nullptr);
                pendingHeaders.clear();
                sections.push_back(s);
                current = &sections.back();
                openFooters = current->headers.size();
                break;
            }
            case ReportBand::Type::DetailData:
                if (current)
                    current->details.push_back(cb);
                else
                    warnings << QStringLiteral(
                                    "Detail band \"%1\" has no master band above it and does not print.")
                                    .arg(cb->band->name);
                break;
            case ReportBand::Type::GroupFooter:
                if (current && openFooters > 0)
                    current->footers[--openFooters] = cb;
                else
                    warnings << QStringLiteral("Group footer \"%1\" has no group header and does not print.")
                                    .arg(cb->band->name);
                break;
            case ReportBand::Type::MasterFooter:
                if (current && !current->masterFooter)
                    current->masterFooter = cb;
                else
                    warnings << QStringLiteral("Master footer \"%1\" has no master band and does not print.")
                                    .arg(cb->band->name);
                break;
            }
        }
        for (CompiledBand *h : pendingHeaders)
            warnings << QStringLiteral("Group header \"%1\" has no master band below it and does not print.")
                            .arg(h->band->name);

        for (const Section &s : sections) {
            if (s.master->source >= 0) {
                defaultSource = s.master->source;
                break;
            }
        }
        if (defaultSource < 0 && sources.size() == 1)
            defaultSource = 0;

        // Which source each band reads first.
        for (auto &cbp : bands)
            cbp->own = cbp->source >= 0 ? cbp->source : defaultSource;
        for (Section &s : sections) {
            auto inherit = [&](CompiledBand *cb) {
                if (cb && cb->source < 0)
                    cb->own = s.master->own;
            };
            for (CompiledBand *h : s.headers)
                inherit(h);
            for (CompiledBand *f : s.footers)
                inherit(f);
            inherit(s.masterFooter);
            for (CompiledBand *det : s.details)
                compileLinks(*det, *s.master);
        }

        // Every name must mean something before the first page is laid out.
        for (auto &cbp : bands) {
            for (const CompiledObject &co : cbp->objects)
                if (co.text)
                    checkNames(*co.text, cbp->own, QStringLiteral("The %1").arg(where(co)));
            if (cbp->group)
                checkNames(*cbp->group, cbp->own,
                           QStringLiteral("The group expression of band \"%1\"").arg(cbp->band->name));
        }
        prepared = true;
    }

    void compileLinks(CompiledBand &detail, const CompiledBand &master)
    {
        const QString text = detail.band->linkFields.trimmed();
        if (text.isEmpty())
            return;
        if (master.source < 0)
            refuse(QStringLiteral("Detail band \"%1\" is linked to a master band without data source.")
                       .arg(detail.band->name));
        for (const QString &pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList sides = pair.split(QLatin1Char('='));
            if (sides.size() != 2)
                refuse(QStringLiteral("Detail band \"%1\": the link \"%2\" is not DetailField=MasterField.")
                           .arg(detail.band->name, pair));
            const int df = sources[detail.source]->fieldIndex(sides[0].trimmed());
            const int mf = sources[master.source]->fieldIndex(sides[1].trimmed());
            if (df < 0 || mf < 0)
                refuse(QStringLiteral("Detail band \"%1\": the link \"%2\" names an unknown field.")
                           .arg(detail.band->name, pair.trimmed()));
            detail.links.push_back({df, mf});
        }
    }

    void checkNames(const ReportText &text, int ownSource, const QString &what) const
    {
        auto checkExpression = [&](const ReportExpression &e) {
            for (const ReportExpression::Name &n : e.names()) {
                if (!n.qualifier.isEmpty() && resolvable(ownSource, n.qualifier, n.name))
                    continue;
                if (resolvable(ownSource, QString(), n.fullText))
                    continue;
                refuse(QStringLiteral("%1 uses the unknown name \"%2\".").arg(what, n.fullText));
            }
        };
        for (const ReportText::Piece &p : text.pieces()) {
            if (!p.wholeName.isEmpty()) {
                if (resolvable(ownSource, QString(), p.wholeName))
                    continue;
                const qsizetype dot = p.wholeName.indexOf(QLatin1Char('.'));
                if (dot > 0 && resolvable(ownSource, p.wholeName.left(dot), p.wholeName.mid(dot + 1)))
                    continue;
                if (!p.expression.isValid())
                    refuse(p.syntaxError.isEmpty()
                               ? QStringLiteral("%1 uses the unknown name \"%2\".").arg(what, p.wholeName)
                               : QStringLiteral("%1: %2 (and no variable or field has that name).")
                                     .arg(what, p.syntaxError));
            }
            if (p.expression.isValid())
                checkExpression(p.expression);
        }
    }

    // ---- the band sequence

    Scope wholeSource(int source) const
    {
        Scope s;
        s.source = source;
        s.begin = 0;
        s.end = source >= 0 ? sources[source]->rowCount() : 0;
        return s;
    }

    Generator<Step> run()
    {
        for (Section &s : sections) {
            auto g = sectionSteps(s);
            while (g.next()) {
                Step step = g.value();
                co_yield std::move(step);
            }
        }
        for (CompiledBand *b : summaries) {
            Step step{b, wholeSource(b->own), 1, -1};
            co_yield std::move(step);
        }
    }

    Generator<Step> detailSteps(Section &s)
    {
        for (CompiledBand *det : s.details) {
            const int ds = det->source;
            Scope sc = wholeSource(ds);
            if (!det->links.empty()) {
                auto list = std::make_shared<std::vector<int>>();
                const int n = sources[ds]->rowCount();
                for (int r = 0; r < n; ++r) {
                    bool match = true;
                    for (const auto &[df, mf] : det->links) {
                        const QVariant dv = sources[ds]->value(r, df);
                        const QVariant mv = fieldValue(s.master->source, mf);
                        if (reportValueText(dv) != reportValueText(mv)) {
                            match = false;
                            break;
                        }
                    }
                    if (match)
                        list->push_back(r);
                }
                sc.list = list;
            }
            const int n = sc.size();
            for (int i = 0; i < n; ++i) {
                rows[ds] = sc.row(i);
                {
                    Step step{det, sc, i + 1, sc.row(i)};
                    co_yield std::move(step);
                }
            }
        }
    }

    Generator<Step> sectionSteps(Section &s)
    {
        const int src = s.master->source;
        if (src < 0) {
            // No data source: the master band prints once.
            {
                Step step{s.master, Scope(), 1, -1};
                co_yield std::move(step);
            }
            auto g = detailSteps(s);
            while (g.next()) {
                Step step = g.value();
                co_yield std::move(step);
            }
            if (s.masterFooter) {
                Step step{s.masterFooter, Scope(), 1, -1};
                co_yield std::move(step);
            }
            co_return;
        }
        const int n = sources[src]->rowCount();
        if (n == 0)
            co_return;
        const int G = int(s.headers.size());

        // The group keys of every row, evaluated once.
        std::vector<std::vector<QString>> keys(G, std::vector<QString>(n));
        for (int g = 0; g < G; ++g) {
            own = src;
            scope = wholeSource(src);
            for (int r = 0; r < n; ++r) {
                rows[src] = r;
                line = r + 1;
                keys[g][r] = reportValueText(s.headers[g]->group->evaluateValue(*this));
            }
        }
        auto groupChanges = [&](int level, int r) { // between rows r-1 and r, at this level or outside
            for (int g = 0; g <= level; ++g)
                if (keys[g][r] != keys[g][r - 1])
                    return true;
            return false;
        };
        auto groupEnd = [&](int level, int r) {
            int e = r + 1;
            while (e < n && !groupChanges(level, e))
                ++e;
            return e;
        };

        std::vector<int> groupStart(G, 0);
        for (int r = 0; r < n; ++r) {
            int level = G;
            if (r == 0) {
                level = 0;
            } else {
                for (int g = 0; g < G; ++g) {
                    if (keys[g][r] != keys[g][r - 1]) {
                        level = g;
                        break;
                    }
                }
            }
            if (r > 0 && level < G) {
                rows[src] = r - 1;
                for (int g = G - 1; g >= level; --g) {
                    if (!s.footers[g])
                        continue;
                    Scope sc;
                    sc.source = src;
                    sc.begin = groupStart[g];
                    sc.end = r;
                    {
                        Step step{s.footers[g], sc, sc.size(), -1};
                        co_yield std::move(step);
                    }
                }
            }
            rows[src] = r;
            for (int g = level; g < G; ++g) {
                groupStart[g] = r;
                Scope sc;
                sc.source = src;
                sc.begin = r;
                sc.end = groupEnd(g, r);
                {
                    Step step{s.headers[g], sc, 1, -1};
                    co_yield std::move(step);
                }
            }
            rows[src] = r;
            {
                Step step{s.master, wholeSource(src), r + 1, r};
                co_yield std::move(step);
            }
            auto g = detailSteps(s);
            while (g.next()) {
                Step step = g.value();
                co_yield std::move(step);
            }
        }
        rows[src] = n - 1;
        for (int g = G - 1; g >= 0; --g) {
            if (!s.footers[g])
                continue;
            Scope sc;
            sc.source = src;
            sc.begin = groupStart[g];
            sc.end = n;
            {
                Step step{s.footers[g], sc, sc.size(), -1};
                co_yield std::move(step);
            }
        }
        if (s.masterFooter) {
            Step step{s.masterFooter, wholeSource(src), n, -1};
            co_yield std::move(step);
        }
    }

    // ---- evaluating a band

    BandInstance evaluate(CompiledBand &cb, const Step &step)
    {
        own = cb.own;
        scope = step.scope.source >= 0 ? step.scope : wholeSource(cb.own);
        line = step.line;
        const qint64 limit = bandHeightLimit();
        BandInstance inst;
        inst.height = cb.band->height;
        inst.items.reserve(cb.objects.size());
        std::vector<qint64> grow;
        for (const CompiledObject &co : cb.objects) {
            const ReportObject &o = *co.obj;
            Item it;
            it.co = &co;
            it.rect = o.rect();
            try {
                switch (o.kind) {
                case ReportObject::Kind::Text: {
                    it.kind = Item::Kind::Text;
                    const QString text = co.text->evaluate(*this, o.format);
                    const int innerWidth = o.width - 2 * TextInsetX;
                    it.lines = wrapText(text, co, innerWidth, o.wordWrap);
                    if (o.autoStretch) {
                        // Measured in double: a text of millions of lines needs more than an int holds.
                        const double need = std::ceil(it.lines.size() * co.lineSpacing) + 2 * TextInsetY;
                        if (need > o.height) {
                            // Beyond the longest band a page takes, the text is cut (or the roll refused).
                            const qint64 grown = need > double(limit) ? limit + 1 : qint64(need);
                            it.rect.setHeight(int(qMin(grown, limit)));
                            if (grow.empty())
                                grow.assign(cb.objects.size(), 0);
                            grow[size_t(&co - cb.objects.data())] = grown - o.height;
                        }
                    }
                    if (!o.wordWrap)
                        it.clip = linesOverflow(it.lines, co, innerWidth);
                    else
                        it.clip = it.lines.size() * co.lineSpacing > it.rect.height();
                    if (co.deferred && !complete)
                        it.snapshot = std::make_shared<Snapshot>(Snapshot{rows, own, scope, line, pageNo});
                    break;
                }
                case ReportObject::Kind::Line:
                    it.kind = Item::Kind::Line;
                    break;
                case ReportObject::Kind::Rectangle:
                    it.kind = Item::Kind::Rectangle;
                    break;
                case ReportObject::Kind::Picture: {
                    it.kind = Item::Kind::Picture;
                    // Bytes are decoded only when a page showing them is painted.
                    if (co.text) {
                        const QVariant v = co.text->evaluateValue(*this);
                        if (v.metaType().id() == QMetaType::QImage)
                            it.image = v.value<QImage>();
                        else if (v.metaType().id() == QMetaType::QByteArray)
                            it.picture = v.toByteArray();
                    } else {
                        it.picture = o.imageData;
                    }
                    break;
                }
                case ReportObject::Kind::Barcode: {
                    const QString data = co.text->evaluate(*this).trimmed();
                    QString err;
                    auto sym = data.isEmpty() ? std::nullopt
                                              : ReportBarcodeSymbol::encode(o.barcodeType, data, &err);
                    if (sym) {
                        it.kind = Item::Kind::Barcode;
                        it.barcode = std::make_shared<const ReportBarcodeSymbol>(std::move(*sym));
                    } else if (!data.isEmpty()) {
                        // Printed where the bars would be, so a wrong value is seen, not hidden.
                        it.kind = Item::Kind::Error;
                        it.lines = wrapText(err, co, o.width - 2 * TextInsetX, true);
                        it.clip = true;
                    } else {
                        continue; // nothing to encode on this row
                    }
                    break;
                }
                }
            } catch (const ReportError &e) {
                throw ReportError(QStringLiteral("The %1: %2.").arg(where(co), e.message()));
            }
            inst.items.push_back(std::move(it));
        }
        // Moves what lies below the grown texts; a band longer than any page is cut.
        if (!grow.empty() && !stretchBand(cb, inst, grow, limit)) {
            if (tmpl.page.isContinuous())
                refuse(rollTooLong(cb));
        }
        return inst;
    }

    // ---- pages
    //
    // Positions down a page are 64-bit: bands, however tall or many, cannot
    // overflow them. A roll page longer than MaxRollLength is refused; on
    // sheets, what lies below the bottom of the sheet is left out.

    // The tallest a band is laid out: a sheet (what is taller never shows),
    // or the longest roll.
    qint64 bandHeightLimit() const
    {
        return tmpl.page.isContinuous() ? MaxRollLength : qint64(tmpl.page.pageHeight());
    }

    static QString rollTooLong(const CompiledBand &b)
    {
        return QStringLiteral("Band \"%1\" does not fit on the roll: the report would be longer than %2 m.")
            .arg(b.band->name, QString::number(MaxRollLength / 10000));
    }

    // On a roll, content ending `bottom` units from the top of the page.
    void checkRoll(const CompiledBand &b, qint64 bottom) const
    {
        if (tmpl.page.isContinuous() && bottom + tmpl.page.marginBottom > MaxRollLength)
            refuse(rollTooLong(b));
    }

    // A band that does not fit on a page even at its top is cut at the
    // bottom of the page; said once per band.
    void warnCut(const CompiledBand &b)
    {
        if (cutBands.contains(b.band))
            return;
        cutBands.insert(b.band);
        warnings
            << QStringLiteral(
                   "Band \"%1\" is taller than the room on the page and is cut at the bottom of page %2.")
                   .arg(b.band->name, QString::number(pageNo));
    }

    qint64 pageHeightLimit() const
    {
        const ReportPageSetup &p = tmpl.page;
        if (p.isContinuous())
            return MaxRollLength - p.marginBottom;
        qint64 footer = 0;
        for (CompiledBand *b : pageFooters)
            if (pageNo > 1 || b->band->printOnFirstPage)
                footer += b->band->height;
        return p.pageHeight() - p.marginBottom - footer;
    }

    void append(BandInstance &inst, qint64 at)
    {
        const int left = tmpl.page.marginLeft;
        const qint64 sheet = bandHeightLimit();
        for (Item &it : inst.items) {
            if (at + qMin(it.rect.top(), it.rect.top() + it.rect.height()) >= sheet)
                continue; // below the bottom of the sheet: never shows
            it.rect.translate(left, int(at));
            if (it.snapshot)
                cur.deferred.push_back(int(cur.items.size()));
            cur.items.push_back(std::move(it));
        }
    }

    void placeFixed(CompiledBand *b, const Scope &sc)
    {
        BandInstance inst = evaluate(*b, Step{b, sc, 1, -1});
        checkRoll(*b, y + inst.height);
        if (!tmpl.page.isContinuous() && y + inst.height > pageHeightLimit())
            warnCut(*b);
        append(inst, y);
        y += inst.height;
    }

    void openPage()
    {
        const ReportPageSetup &p = tmpl.page;
        cur = Page();
        cur.size = QSize(p.pageWidth(), p.pageHeight());
        // Pages of a report hold about as many objects as the one before: the
        // page's list is sized once instead of growing step by step, which
        // left a trail of freed blocks across the memory of a long report.
        cur.items.reserve(pages.empty() ? 64 : pages.back().items.size());
        pageOpen = true;
        pageNo = int(pages.size()) + 1;
        y = p.marginTop;
        bodyCount = 0;
        pageRows.assign(sources.size(), {});
        for (CompiledBand *b : pageHeaders)
            if (pageNo > 1 || b->band->printOnFirstPage)
                placeFixed(b, wholeSource(b->own));
        if (pageNo == 1)
            for (CompiledBand *b : titles)
                placeFixed(b, wholeSource(b->own));
        for (CompiledBand *b : columnHeaders)
            placeFixed(b, wholeSource(b->own));
    }

    void closePage()
    {
        const ReportPageSetup &p = tmpl.page;
        std::vector<std::pair<CompiledBand *, BandInstance>> footers;
        qint64 footerHeight = 0;
        for (CompiledBand *b : pageFooters) {
            if (pageNo == 1 && !b->band->printOnFirstPage)
                continue;
            Scope sc;
            sc.source = b->own;
            if (b->own >= 0)
                sc.list = std::make_shared<const std::vector<int>>(pageRows[b->own]);
            footers.emplace_back(b, evaluate(*b, Step{b, sc, 1, -1}));
            footerHeight += footers.back().second.height;
        }
        qint64 at = p.isContinuous() ? y : p.pageHeight() - p.marginBottom - footerHeight;
        // A footer that stretched beyond the room kept for it never covers the content;
        // it runs into the bottom margin instead.
        at = qMax(at, y);
        for (auto &[b, f] : footers) {
            checkRoll(*b, at + f.height);
            if (!p.isContinuous() && at + f.height > p.pageHeight())
                warnCut(*b);
            append(f, at);
            at += f.height;
        }
        if (p.isContinuous())
            cur.size.setHeight(int(qMax(at + p.marginBottom, qint64(p.marginTop + p.marginBottom + 1))));
        pages.push_back(std::move(cur));
        cur = Page();
        pageOpen = false;
    }

    void place(const Step &step)
    {
        if (!pageOpen)
            openPage();
        CompiledBand &cb = *step.band;
        if (cb.band->startNewPage && bodyCount > 0) {
            closePage();
            openPage();
        }
        BandInstance inst = evaluate(cb, step);
        if (tmpl.page.isContinuous()) {
            checkRoll(cb, y + inst.height);
        } else if (y + inst.height > pageHeightLimit()) {
            if (bodyCount > 0) {
                closePage();
                openPage();
                if (cb.usesPage || std::any_of(inst.items.begin(), inst.items.end(),
                                               [](const Item &it) { return bool(it.snapshot); }))
                    inst = evaluate(cb, step);
            }
            if (y + inst.height > pageHeightLimit())
                warnCut(cb);
        }
        append(inst, y);
        y += inst.height;
        ++bodyCount;
        if (step.row >= 0 && cb.source >= 0)
            pageRows[cb.source].push_back(step.row);
    }

    // Texts that use TOTALPAGES, now that it is known.
    void finalizeDeferred()
    {
        const std::vector<int> savedRows = rows;
        for (size_t pi = 0; pi < pages.size(); ++pi) {
            Page &pg = pages[pi];
            for (int idx : pg.deferred) {
                Item &it = pg.items[idx];
                const Snapshot &s = *it.snapshot;
                rows = s.rows;
                own = s.own;
                scope = s.scope;
                line = s.line;
                pageNo = s.page;
                const CompiledObject &co = *it.co;
                try {
                    it.lines = wrapText(co.text->evaluate(*this, co.obj->format), co,
                                        co.obj->width - 2 * TextInsetX, co.obj->wordWrap);
                } catch (const ReportError &e) {
                    rows = savedRows;
                    throw ReportError(QStringLiteral("The %1: %2.").arg(where(co), e.message()));
                }
                it.snapshot.reset();
            }
            pg.deferred.clear();
        }
        rows = savedRows;
    }

    bool layout(int morePages)
    {
        if (!prepared && error.isEmpty()) {
            try {
                prepareOrThrow();
            } catch (const ReportError &e) {
                error = e.message();
            }
        }
        if (!error.isEmpty() || complete)
            return false;
        const size_t target = pages.size() + size_t(qMax(0, morePages));
        try {
            if (!started) {
                started = true;
                gen.emplace(run());
                openPage();
            }
            while (pages.size() < target) {
                if (!gen->next()) {
                    gen.reset();
                    if (!pageOpen)
                        openPage();
                    closePage();
                    complete = true;
                    finalizeDeferred();
                    return false;
                }
                place(gen->value());
            }
        } catch (const ReportError &e) {
            error = e.message();
            gen.reset();
            return false;
        }
        return true;
    }

    // ---- painting

    static QPen pen(int width, const QColor &color,
                    ReportObject::LineStyle style = ReportObject::LineStyle::Solid)
    {
        QPen p(color);
        p.setWidthF(width); // 0: cosmetic, the device's thinnest line
        p.setCapStyle(Qt::FlatCap);
        switch (style) {
        case ReportObject::LineStyle::Dash:
            p.setStyle(Qt::DashLine);
            break;
        case ReportObject::LineStyle::Dot:
            p.setStyle(Qt::DotLine);
            break;
        default:
            break;
        }
        return p;
    }

    static void paintFrame(QPainter &painter, const QRect &r, const ReportFrame &f)
    {
        if (f.sides == ReportFrame::None)
            return;
        painter.setPen(pen(f.width, f.color));
        painter.setBrush(Qt::NoBrush);
        if (f.sides & ReportFrame::Left)
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.top() + r.height()));
        if (f.sides & ReportFrame::Top)
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top()));
        if (f.sides & ReportFrame::Right)
            painter.drawLine(QPointF(r.left() + r.width(), r.top()),
                             QPointF(r.left() + r.width(), r.top() + r.height()));
        if (f.sides & ReportFrame::Bottom)
            painter.drawLine(QPointF(r.left(), r.top() + r.height()),
                             QPointF(r.left() + r.width(), r.top() + r.height()));
    }

    // What the painting of one page keeps between its objects: the device's
    // resolution, read once, and the font the painter holds, so that a page of
    // cells in a few fonts sets a font only where it changes.
    struct PaintState {
        int dpi = 254;
        const QFont *font = nullptr;
    };

    // Draws the lines of a text that fall inside `visible` (page units): a
    // text of a million lines costs no more to paint than the lines shown.
    static void paintLines(QPainter &painter, PaintState &state, const Item &it, const QColor &color,
                           int alignment, QRectF visible)
    {
        const CompiledObject &co = *it.co;
        const QRectF inner = QRectF(it.rect).adjusted(TextInsetX, TextInsetY, -TextInsetX, -TextInsetY);
        const double ls = co.lineSpacing;
        const double block = it.lines.size() * ls;
        double top = inner.top();
        if (alignment & Qt::AlignVCenter)
            top = inner.top() + (inner.height() - block) / 2;
        else if (alignment & Qt::AlignBottom)
            top = inner.bottom() - block;
        if (top < inner.top() && it.clip)
            top = inner.top();
        int h = Qt::AlignLeft;
        if (alignment & Qt::AlignRight)
            h = Qt::AlignRight;
        else if (alignment & Qt::AlignHCenter)
            h = Qt::AlignHCenter;
        painter.setPen(color);
        const QFont &font = co.fontFor(state.dpi);
        if (!state.font || !(*state.font == font)) {
            painter.setFont(font);
            state.font = &font;
        }
        if (it.clip) {
            painter.save();
            painter.setClipRect(it.rect, Qt::IntersectClip);
            visible &= QRectF(it.rect);
        }
        qsizetype first = 0;
        qsizetype last = it.lines.size() - 1;
        if (ls > 0) { // a line reaching one line spacing beyond its box still shows
            first = qMax<qsizetype>(first, qsizetype(std::floor((visible.top() - top) / ls)) - 1);
            last = qMin<qsizetype>(last, qsizetype(std::ceil((visible.bottom() - top) / ls)) + 1);
        }
        for (qsizetype i = first; i <= last; ++i)
            painter.drawText(QRectF(inner.left(), top + i * ls, inner.width(), ls),
                             h | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, it.lines[i]);
        if (it.clip)
            painter.restore();
    }

    // Pictures given as bytes are decoded here, when they show, at the size
    // they are drawn on the device, and kept in the cache for the next paint.
    void paintPicture(QPainter &painter, const Item &it, const QRectF &visible) const
    {
        const QSize size = it.image.isNull() ? pictures.pictureSize(it.picture) : it.image.size();
        if (size.isEmpty())
            return;
        QRectF target(it.rect);
        if (it.co->obj->keepAspectRatio) {
            const QSizeF s = QSizeF(size).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center().x() - s.width() / 2, target.center().y() - s.height() / 2,
                            s.width(), s.height());
        }
        if (!target.intersects(visible))
            return;
        QImage image = it.image;
        if (image.isNull()) {
            const QRectF onDevice = painter.transform().mapRect(target);
            image = pictures.picture(
                it.picture, QSize(int(std::ceil(onDevice.width())), int(std::ceil(onDevice.height()))));
        }
        if (!image.isNull())
            painter.drawImage(target, image);
    }

    void paint(const Page &page, QPainter &painter) const
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        QRectF visible(QPointF(0, 0), QSizeF(page.size));
        if (painter.hasClipping())
            visible &= painter.clipBoundingRect();
        PaintState state;
        if (painter.device())
            state.dpi = painter.device()->logicalDpiY();
        for (const Item &it : page.items) {
            const ReportObject &o = *it.co->obj;
            switch (it.kind) {
            case Item::Kind::Text:
                if (o.background.isValid() && o.background.alpha() > 0)
                    painter.fillRect(it.rect, o.background);
                paintLines(painter, state, it, o.font.color, o.alignment, visible);
                paintFrame(painter, it.rect, o.frame);
                break;
            case Item::Kind::Line:
                painter.setPen(pen(o.lineWidth, o.lineColor, o.lineStyle));
                // The rectangle, not the designed size: a line may grow with its band.
                painter.drawLine(QPointF(it.rect.left(), it.rect.top()),
                                 QPointF(it.rect.left() + it.rect.width(), it.rect.top() + it.rect.height()));
                break;
            case Item::Kind::Rectangle:
                painter.setPen(pen(o.lineWidth, o.lineColor, o.lineStyle));
                painter.setBrush(o.background.isValid() ? QBrush(o.background) : QBrush(Qt::NoBrush));
                painter.drawRect(QRectF(it.rect));
                painter.setBrush(Qt::NoBrush);
                break;
            case Item::Kind::Picture:
                paintPicture(painter, it, visible);
                paintFrame(painter, it.rect, o.frame);
                break;
            case Item::Kind::Barcode:
                it.barcode->paint(painter, QRectF(it.rect), o.showBarcodeText, it.co->fontFor(state.dpi));
                state.font = nullptr; // the bar code may have set its own
                break;
            case Item::Kind::Error:
                paintLines(painter, state, it, QColor(Qt::red), int(Qt::AlignLeft | Qt::AlignTop), visible);
                paintFrame(painter, it.rect, ReportFrame{ReportFrame::All, 0, QColor(Qt::red)});
                break;
            }
        }
        painter.restore();
    }
};

// ================================================================ ReportDocument

ReportDocument::ReportDocument(const ReportTemplate &reportTemplate, const ReportData &data)
    : d(std::make_unique<Impl>())
{
    d->tmpl = reportTemplate;
    d->data = data;
}

ReportDocument::~ReportDocument() = default;

const ReportTemplate &ReportDocument::reportTemplate() const
{
    return d->tmpl;
}

const ReportData &ReportDocument::data() const
{
    return d->data;
}

void ReportDocument::setVariable(const QString &name, const QVariant &value)
{
    bool replaced = false;
    for (ReportVariable &v : d->callerVars) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            replaced = true;
        }
    }
    if (!replaced)
        d->callerVars.append(ReportVariable{name, value});
    d->reset();
}

QVariant ReportDocument::variable(const QString &name) const
{
    for (const ReportVariable &v : d->callerVars)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v.value;
    return d->tmpl.variableValue(name);
}

bool ReportDocument::prepare()
{
    if (!d->prepared && d->error.isEmpty()) {
        try {
            d->prepareOrThrow();
        } catch (const ReportError &e) {
            d->error = e.message();
        }
    }
    return d->prepared && d->error.isEmpty();
}

bool ReportDocument::layoutPages(int pages)
{
    return d->layout(pages);
}

bool ReportDocument::layoutAll()
{
    while (d->layout(64)) {
    }
    return d->complete && d->error.isEmpty();
}

bool ReportDocument::ensurePage(int index)
{
    if (index < 0)
        return false;
    while (int(d->pages.size()) <= index && d->layout(index + 1 - int(d->pages.size()))) {
    }
    return index < int(d->pages.size());
}

bool ReportDocument::isComplete() const
{
    return d->complete;
}

bool ReportDocument::hasError() const
{
    return !d->error.isEmpty();
}

QString ReportDocument::errorText() const
{
    return d->error;
}

QStringList ReportDocument::warnings() const
{
    return d->warnings;
}

int ReportDocument::pagesLaidOut() const
{
    return int(d->pages.size());
}

int ReportDocument::pageCount()
{
    return layoutAll() ? int(d->pages.size()) : 0;
}

QSize ReportDocument::pageSize(int index) const
{
    if (index < 0 || index >= int(d->pages.size()))
        return QSize();
    return d->pages[index].size;
}

void ReportDocument::paintPage(int index, QPainter &painter) const
{
    if (index < 0 || index >= int(d->pages.size()))
        return;
    d->paint(d->pages[index], painter);
}

QList<ReportDocument::PlacedText> ReportDocument::pageTexts(int index) const
{
    QList<PlacedText> out;
    if (index < 0 || index >= int(d->pages.size()))
        return out;
    for (const Item &it : d->pages[index].items) {
        if (it.kind == Item::Kind::Text || it.kind == Item::Kind::Error)
            out.append(
                PlacedText{it.co->obj->name, it.co->bandName, it.lines.join(QLatin1Char('\n')), it.rect});
        else if (it.kind == Item::Kind::Barcode)
            out.append(PlacedText{it.co->obj->name, it.co->bandName, it.barcode->readable, it.rect});
    }
    return out;
}
