// The spectrum strip paints the columns of hidden frames, when it is shown
// again, in a few draws instead of three or four per column.
#include "base/device_pointer.h"
#include "effects/spectrum_strip_effect.h"

#include <vector>

// All in one binding of the strip as the target. The columns go in runs of
// consecutive cursor positions on the same side of the first column whose
// band wraps (371): within such a run no band reaches a column that an
// earlier frame of the run painted (the band lies ahead of its cursor, and
// the wrapped part left of column 148), so all the run's bands and then all
// its points leave the same pixels as column by column.
void SpectrumStripEffect::paintRecorded()
{
    if (backlog.empty())
        return;
    const std::uint64_t hidden = backlog.hiddenFrames();
    std::vector<StripColumn> columns;
    columns.reserve(static_cast<std::size_t>(backlog.size()));
    backlog.drain([&](const StripColumn& column) { columns.push_back(column); });

    gfx::Ref<IDirect3DSurface9> savedTarget;
    if (bindStrip(savedTarget)) {
        std::size_t begin = 0;
        while (begin < columns.size()) {
            std::size_t end = begin + 1;
            while (end < columns.size() && columns[end].cursor == columns[end - 1].cursor + 1.0f &&
                   bandWraps(columns[end].cursor) == bandWraps(columns[begin].cursor))
                ++end;
            paintRun(columns.data() + begin, end - begin, columns.size() - end);
            begin = end;
        }
        unbindStrip(savedTarget);
    }
    // The columns left out are in the strip too, overwritten (StripBacklog).
    paintedFrames += hidden;
}

// The bands as a triangle list, each quad as the two triangles a strip of
// its four corners makes, in the same vertex order; the points as one list.
// A band that stays left of column 500 is left out when the 128 frames after
// it are in the backlog too: their points cover every column it would fade.
void SpectrumStripEffect::paintRun(const StripColumn* columns, std::size_t count, std::size_t framesAfter)
{
    if (fadeQuad.hasTexture()) {
        std::vector<ScreenVertex> triangles;
        triangles.reserve(count * 12);
        for (std::size_t c = 0; c < count; ++c) {
            const float cursorAt = columns[c].cursor;
            if (cursorAt + FadeBandWidth <= lastColumn && count - 1 - c + framesAfter >= FadeBandWidth)
                continue;
            BandSpan spans[2];
            const int spanCount = bandSpans(cursorAt, spans);
            for (int i = 0; i < spanCount; ++i) {
                fadeQuad.setCorners(spans[i].left, 0, spans[i].right, Height);
                const ScreenVertex* corner = fadeQuad.vertexData();
                triangles.insert(triangles.end(),
                                 {corner[0], corner[1], corner[2], corner[2], corner[1], corner[3]});
            }
        }
        useBandStates();
        fadeQuad.bindTexture();
        gDevice->SetFVF(ScreenVertexFVF);
        gDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles.size() / 3),
                                 triangles.data(), sizeof(ScreenVertex));
    }
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (!palette || !verticesTop || !verticesBottom)
        return;
    std::vector<ScreenVertex> points;
    points.reserve(count * Height);
    for (std::size_t c = 0; c < count; ++c) {
        fillPoints(columns[c]);
        points.insert(points.end(), verticesTop.get(), verticesTop.get() + HalfHeight);
        points.insert(points.end(), verticesBottom.get(), verticesBottom.get() + HalfHeight);
    }
    usePointStates();
    gDevice->SetFVF(ScreenVertexFVF);
    gDevice->DrawPrimitiveUP(D3DPT_POINTLIST, static_cast<UINT>(points.size()), points.data(),
                             sizeof(ScreenVertex));
}
