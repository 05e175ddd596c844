// Draw calls: the caller's states become GL state, the stage-0 key (or the
// effect pass in progress) picks a program, the stream becomes vertex
// attributes.

#include "platform/gfx/device/gl_device.h"

#include "platform/gfx/d3dx9.h"

#include <algorithm>

namespace gfx {

namespace {

bool isPointList(DWORD primitiveType) { return primitiveType == D3DPT_POINTLIST; }

// Tells whether the draw rasterises points or lines, which spread around their vertices, rather
// than filled areas. Solid triangles answer false; the same triangles with a wireframe or point
// fill answer true. placement() passes the answer on to the programs.
bool drawsAroundVertices(DWORD primitiveType, DWORD fillMode)
{
    return primitiveType == D3DPT_POINTLIST || primitiveType == D3DPT_LINELIST ||
           primitiveType == D3DPT_LINESTRIP || fillMode != D3DFILL_SOLID;
}

} // namespace

// Targets are made on first use; making one disturbs GL state that the
// raster group sets again.
void GlDevice::makeTargets()
{
    // The stage-0 texture is looked at as well as the target: a target that is sampled before
    // anything was drawn into it needs its framebuffer too, because making the framebuffer is what
    // clears it.
    for (Texture* texture : {renderTarget_->texture(), texture_.get()})
        if (texture != nullptr && texture->isRenderTarget() && !texture->hasFramebuffer()) {
            // Called for its effect; the returned name is not needed here. hasFramebuffer() keeps
            // this branch to the first use, so later draws do not pay for setting the raster group
            // again.
            texture->glFramebuffer();
            states_.markDirty(kDirtyRaster);
        }
    // A true result from prepare() is treated like a newly made target: the raster group has to be
    // sent again.
    if (passProgram_ != nullptr && passProgram_->prepare())
        states_.markDirty(kDirtyRaster);
}

// Has to run before applyStates. makeTargets can mark the raster group dirty, and applyStates
// takes the dirty groups; in the other order this draw would go out with whatever raster state
// making a target left behind.
void GlDevice::applyTarget()
{
    // Comes before the bind below, since making a framebuffer may leave another one bound.
    makeTargets();
    Texture* target = renderTarget_->texture();
    glBindFramebuffer(GL_FRAMEBUFFER, target->glFramebuffer());
    const TargetRows rows = targetRows();
    // The row direction is global GL state, so it is switched just when it differs from the one
    // last set. rowsFromBottom_ must therefore change together with useTargetRows.
    if (rows.fromBottom != rowsFromBottom_) {
        useTargetRows(rows.fromBottom);
        rowsFromBottom_ = rows.fromBottom;
    }
    // The viewport is kept in the caller's pixels and scaled here. With Y 10, Height 100 and a
    // scale of 2, the height is 200 device pixels and the top is at 20, which glRow turns into
    // GL's row. It is sent on every call, which is why SetViewport marks nothing dirty.
    const auto scale = static_cast<GLint>(targetScale());
    const auto height = static_cast<GLsizei>(viewport_.Height) * scale;
    glViewport(static_cast<GLint>(viewport_.X) * scale,
               rows.glRow(static_cast<GLint>(viewport_.Y) * scale, height),
               static_cast<GLsizei>(viewport_.Width) * scale, height);
}

void GlDevice::applyStates(DWORD primitiveType, const VertexLayout& layout)
{
    // Taking the flags also resets them, so each group found here has to be applied in full before
    // returning. Groups that are not dirty keep the GL state of an earlier draw.
    const std::uint32_t dirty = states_.takeDirty();
    if (dirty & kDirtyBlend) {
        if (states_.render(D3DRS_ALPHABLENDENABLE))
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        GLenum source = glBlendFactorOf(states_.render(D3DRS_SRCBLEND));
        GLenum destination = glBlendFactorOf(states_.render(D3DRS_DESTBLEND));
        // D3DBLEND_BOTHSRCALPHA stands for a pair of factors, so it overrides the destination
        // state as well. This comes before the alpha factors are chosen, because without separate
        // alpha blending they copy the colour factors.
        if (states_.render(D3DRS_SRCBLEND) == D3DBLEND_BOTHSRCALPHA) {
            source = GL_SRC_ALPHA;
            destination = GL_ONE_MINUS_SRC_ALPHA;
        }
        const bool separate = states_.render(D3DRS_SEPARATEALPHABLENDENABLE) != FALSE;
        const GLenum sourceAlpha = separate ? glBlendFactorOf(states_.render(D3DRS_SRCBLENDALPHA)) : source;
        const GLenum destinationAlpha =
            separate ? glBlendFactorOf(states_.render(D3DRS_DESTBLENDALPHA)) : destination;
        glBlendFuncSeparate(source, destination, sourceAlpha, destinationAlpha);
        const GLenum equation = glBlendEquationOf(states_.render(D3DRS_BLENDOP));
        glBlendEquationSeparate(equation,
                                separate ? glBlendEquationOf(states_.render(D3DRS_BLENDOPALPHA)) : equation);
        const auto factor = colorToFloats(states_.render(D3DRS_BLENDFACTOR));
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    }
    if (dirty & kDirtyRaster) {
        // Rows are stored top first (or turned so by the clip origin), so a
        // triangle clockwise on the screen is counter-clockwise to GL.
        const DWORD cull = states_.render(D3DRS_CULLMODE);
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            // GL's default front face is counter-clockwise. A triangle that is counter-clockwise
            // on the screen is clockwise to GL and so a back face: D3DCULL_CCW culls GL_BACK, and
            // D3DCULL_CW culls GL_FRONT.
            glCullFace(cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const DWORD fill = states_.render(D3DRS_FILLMODE);
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                         : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                     : GL_FILL);
        const DWORD mask = states_.render(D3DRS_COLORWRITEENABLE);
        // The bits are red 1, green 2, blue 4 and alpha 8. A mask of 7 writes the colour and
        // leaves the target's alpha as it was.
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        applyScissor();
    }
    if (dirty & kDirtySampler) {
        // Filtering and addressing live in one sampler object rather than in the textures, so
        // changing the texture does not call for sending them again. applyProgram binds the
        // sampler to unit 0.
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, glAddressModeOf(states_.sampler0(D3DSAMP_ADDRESSU)));
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, glAddressModeOf(states_.sampler0(D3DSAMP_ADDRESSV)));
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER,
                            glMagFilterOf(states_.sampler0(D3DSAMP_MAGFILTER)));
        glSamplerParameteri(
            sampler_, GL_TEXTURE_MIN_FILTER,
            glMinFilterOf(states_.sampler0(D3DSAMP_MINFILTER), states_.sampler0(D3DSAMP_MIPFILTER)));
        const auto border = colorToFloats(states_.sampler0(D3DSAMP_BORDERCOLOR));
        glSamplerParameterfv(sampler_, GL_TEXTURE_BORDER_COLOR, border.data());
    }
    // Runs for every draw whatever the dirty flags say, because the texture, the matrices and the
    // vertex layout are not covered by the groups above.
    applyProgram(primitiveType, layout);
}

TargetPlacement GlDevice::placement(DWORD primitiveType) const
{
    return TargetPlacement{viewport_, targetScale(),
                           drawsAroundVertices(primitiveType, states_.render(D3DRS_FILLMODE)),
                           targetRows().fromBottom};
}

void GlDevice::applyProgram(DWORD primitiveType, const VertexLayout& layout)
{
    // An effect pass replaces the whole fixed-function path: the stage states, matrices and
    // stage-0 texture below are not applied, and the pass gets just the placement.
    if (passProgram_ != nullptr) {
        passProgram_->bind(placement(primitiveType));
        return;
    }
    const bool sprites = isPointList(primitiveType) && states_.render(D3DRS_POINTSPRITEENABLE) != FALSE;
    FixedFunctionKey key;
    key.pretransformed = layout.pretransformed;
    key.textureBound = texture_ ? 1 : 0;
    key.pointSprite = sprites ? 1 : 0;
    // The key holds what selects a program, while values such as the matrices and the texture
    // factor go in as uniforms below. D3DTOP and D3DTA values fit in a byte, so the casts lose
    // nothing.
    key.colorOp = static_cast<std::uint8_t>(states_.stage0(D3DTSS_COLOROP));
    key.colorArg1 = static_cast<std::uint8_t>(states_.stage0(D3DTSS_COLORARG1));
    key.colorArg2 = static_cast<std::uint8_t>(states_.stage0(D3DTSS_COLORARG2));
    key.alphaOp = static_cast<std::uint8_t>(states_.stage0(D3DTSS_ALPHAOP));
    key.alphaArg1 = static_cast<std::uint8_t>(states_.stage0(D3DTSS_ALPHAARG1));
    key.alphaArg2 = static_cast<std::uint8_t>(states_.stage0(D3DTSS_ALPHAARG2));
    const FixedFunctionProgram& program = programs_.get(key, core_->compilerMemory);
    glUseProgram(program.program);
    // With no program in use, the glUniform calls below would raise GL errors.
    if (program.program == 0)
        return;

    uploadTargetConventions(program.conventions, placement(primitiveType));
    if (!layout.pretransformed) {
        // Direct3D multiplies row vectors, so the world matrix stands first. Sent with GL_FALSE,
        // each row of the D3D matrix becomes a GL column; that is the transpose, which is what a
        // column-vector product needs.
        D3DXMATRIX worldViewProjection = D3DXMATRIX(world_) * D3DXMATRIX(view_) * D3DXMATRIX(projection_);
        glUniformMatrix4fv(program.worldViewProjection, 1, GL_FALSE, &worldViewProjection.m[0][0]);
    }
    // Without sprites a point is one pixel whatever POINTSIZE holds.
    float pointSize = 1.0f;
    // The upper limit is at least 1. A POINTSIZE of 10 with limits 1 and 4 gives 4, and a target
    // scale of 2 then makes it 8 device pixels.
    if (sprites)
        pointSize = std::clamp(states_.renderFloat(D3DRS_POINTSIZE), states_.renderFloat(D3DRS_POINTSIZE_MIN),
                               std::max(1.0f, states_.renderFloat(D3DRS_POINTSIZE_MAX)));
    glUniform1f(program.pointSize, pointSize * static_cast<float>(targetScale()));
    const auto factor = colorToFloats(states_.render(D3DRS_TEXTUREFACTOR));
    glUniform4f(program.textureFactor, factor[0], factor[1], factor[2], factor[3]);
    glUniform1i(program.stageTexture, 0);

    glActiveTexture(GL_TEXTURE0);
    if (texture_) {
        glBindTexture(GL_TEXTURE_2D, texture_->glTexture());
        glBindSampler(0, sampler_);
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// Describes the stream to GL in the one vertex array object that is used for all draws. Settings
// from the previous draw are still in it, so each attribute is either pointed at the stream or
// given a constant.
void GlDevice::bindVertices(const VertexLayout& layout, const VertexSource& source)
{
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, source.buffer);
    // With a buffer bound, GL takes the pointer argument as a byte offset into that buffer, hence
    // the cast from a number.
    const auto at = [&source](int offset) {
        return reinterpret_cast<const void*>(source.offset + static_cast<std::size_t>(offset));
    };
    const auto stride = static_cast<GLsizei>(source.stride);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, static_cast<GLint>(layout.positionComponents), GL_FLOAT,
                          GL_FALSE, stride, at(0));
    if (layout.diffuseOffset >= 0) {
        glEnableVertexAttribArray(kDiffuseAttribute);
        // An earlier draw whose layout had no colour may have left the divisor at 1, which would
        // give every vertex the first vertex's colour. The texture coordinates below need the same
        // reset.
        glVertexAttribDivisor(kDiffuseAttribute, 0);
        // D3DCOLOR's bytes are B, G, R, A: GL_BGRA reads them as red, green, blue, alpha.
        glVertexAttribPointer(kDiffuseAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(layout.diffuseOffset));
    }
    if (layout.texCoordOffset >= 0) {
        glEnableVertexAttribArray(kTexCoordAttribute);
        glVertexAttribDivisor(kTexCoordAttribute, 0);
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride, at(layout.texCoordOffset));
    }
    // The constants come last. glVertexAttribPointer records the buffer bound at that moment, and
    // bindConstantAttribute binds another one; a stream attribute set after it would read from
    // constants_.
    if (layout.diffuseOffset < 0)
        bindConstantAttribute(kDiffuseAttribute, kWhiteOffset);
    if (layout.texCoordOffset < 0)
        bindConstantAttribute(kTexCoordAttribute, kNoTexCoordOffset);
}

void GlDevice::bindConstantAttribute(GLuint location, std::size_t offset)
{
    glBindBuffer(GL_ARRAY_BUFFER, constants_);
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1); // a draw that is not instanced is instance 0
    // A stride of 0 means tightly packed. The offset is 0 for white or 16 bytes for the missing
    // texture coordinate.
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
}

bool GlDevice::streamHolds(UINT firstVertex, UINT vertexCount) const
{
    if (!stream_ || streamStride_ == 0)
        return false;
    // Computed in 64 bits so that large arguments cannot wrap round and pass. With offset 0 and
    // stride 24, three vertices from vertex 2 end at (2 + 3) * 24 = 120 bytes. The last vertex
    // must have its full stride inside the buffer.
    const std::uint64_t end = static_cast<std::uint64_t>(streamOffset_) +
                              (static_cast<std::uint64_t>(firstVertex) + vertexCount) * streamStride_;
    return end <= stream_->storage().size();
}

std::optional<RepeatedDrawKey> GlDevice::repeatedDrawKey(DWORD primitiveType, UINT primitiveCount,
                                                         const std::uint8_t* vertices, UINT stride) const
{
    // An empty result means the draw is not a candidate for reuse; the callers then neither look
    // for a kept result nor record one.
    return RepeatedDrawKey::of(DrawInputs{states_, texture_.get(), renderTarget_->texture(), viewport_, fvf_,
                                          primitiveType, primitiveCount, vertices, stride,
                                          passProgram_ != nullptr});
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount)
{
    Lock lock(core_->mutex);
    const PrimitiveShape shape = primitiveShape(PrimitiveType, PrimitiveCount);
    const VertexLayout layout = vertexLayoutOf(fvf_);
    // The stream's stride may be larger than the layout needs but not smaller. Bad calls are
    // refused before GlScope, so they do no GL work.
    if (shape.vertexCount == 0 || !layout.valid || streamStride_ < layout.stride ||
        !streamHolds(StartVertex, shape.vertexCount))
        return D3DERR_INVALIDCALL;
    GlScope scope(core_->context, lock);
    core_->deleteRetired();
    core_->compilerMemory.trimWhenIdle();
    applyTarget();
    const GLuint target = renderTarget_->texture()->glFramebuffer();
    const std::uint8_t* vertices =
        stream_->storage().bytes() + streamOffset_ + static_cast<std::size_t>(StartVertex) * streamStride_;
    const auto repeated = repeatedDrawKey(PrimitiveType, PrimitiveCount, vertices, streamStride_);
    // This return comes before applyStates, so dirty groups stay marked and the next real draw
    // applies them.
    if (repeated && repeatedDraws_.copyKept(*repeated, target))
        return D3D_OK;
    applyStates(PrimitiveType, layout);
    // The attributes start at streamOffset_ and StartVertex goes to glDrawArrays. Adding it to the
    // offset as well would count it twice.
    const VertexSource source{stream_->storage().glBuffer(GL_ARRAY_BUFFER), streamOffset_, streamStride_};
    bindVertices(layout, source);
    glDrawArrays(shape.mode, static_cast<GLint>(StartVertex), static_cast<GLsizei>(shape.vertexCount));
    if (repeated)
        repeatedDraws_.drawn(*repeated, target);
    return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT,
                                       UINT StartIndex, UINT PrimitiveCount)
{
    Lock lock(core_->mutex);
    const PrimitiveShape shape = primitiveShape(PrimitiveType, PrimitiveCount);
    const VertexLayout layout = vertexLayoutOf(fvf_);
    if (shape.vertexCount == 0 || !layout.valid || !indices_ || streamStride_ < layout.stride ||
        BaseVertexIndex < 0)
        return D3DERR_INVALIDCALL;
    const std::uint64_t indexEnd = static_cast<std::uint64_t>(StartIndex) + shape.vertexCount;
    // Must pass before the loop below reads the indices. Twelve 16-bit indices from StartIndex 6
    // need (6 + 12) * 2 = 36 bytes.
    if (indexEnd * indices_->indexSize() > indices_->storage().size())
        return D3DERR_INVALIDCALL;
    // Every index must name a vertex inside the stream: GL would read past it.
    UINT highest = 0;
    for (UINT i = StartIndex; i < indexEnd; ++i)
        highest = std::max(highest, indices_->index(i));
    // The caller's vertex range is ignored in favour of the indices themselves. With a base of 100
    // and a highest index of 3, vertex 103 must fit; lower ones then fit too, as the base is not
    // negative.
    if (!streamHolds(static_cast<UINT>(BaseVertexIndex) + highest, 1))
        return D3DERR_INVALIDCALL;

    GlScope scope(core_->context, lock);
    core_->deleteRetired();
    core_->compilerMemory.trimWhenIdle();
    applyTarget();
    applyStates(PrimitiveType, layout);
    const VertexSource source{stream_->storage().glBuffer(GL_ARRAY_BUFFER), streamOffset_, streamStride_};
    bindVertices(layout, source);
    // The element buffer binding belongs to the vertex array object, so this has to follow
    // bindVertices, which binds that object.
    indices_->storage().glBuffer(GL_ELEMENT_ARRAY_BUFFER);
    const GLenum type = indices_->indexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const auto offset = static_cast<std::size_t>(StartIndex) * indices_->indexSize();
    glDrawElementsBaseVertex(shape.mode, static_cast<GLsizei>(shape.vertexCount), type,
                             reinterpret_cast<const void*>(offset), BaseVertexIndex);
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                  const void* pVertexStreamZeroData, UINT VertexStreamZeroStride)
{
    Lock lock(core_->mutex);
    const PrimitiveShape shape = primitiveShape(PrimitiveType, PrimitiveCount);
    const VertexLayout layout = vertexLayoutOf(fvf_);
    if (shape.vertexCount == 0 || !layout.valid || pVertexStreamZeroData == nullptr ||
        VertexStreamZeroStride < layout.stride)
        return D3DERR_INVALIDCALL;
    // As with the classic device, the stream source is unset afterwards.
    Ref<VertexBuffer> previous;
    // A refused call has returned by now and keeps its stream. After this point a DrawPrimitive
    // fails until a stream is set again.
    std::swap(previous, stream_);
    streamOffset_ = streamStride_ = 0;

    GlScope scope(core_->context, lock);
    core_->deleteRetired();
    core_->compilerMemory.trimWhenIdle();
    applyTarget();
    const GLuint target = renderTarget_->texture()->glFramebuffer();
    const auto repeated =
        repeatedDrawKey(PrimitiveType, PrimitiveCount,
                        static_cast<const std::uint8_t*>(pVertexStreamZeroData), VertexStreamZeroStride);
    if (repeated && repeatedDraws_.copyKept(*repeated, target))
        return D3D_OK;
    applyStates(PrimitiveType, layout);
    glBindBuffer(GL_ARRAY_BUFFER, userBuffer_);
    // GL copies the vertices during this call, so the caller may reuse its memory once the draw
    // returns. Giving the buffer new storage also spares waiting for earlier draws that still read
    // the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shape.vertexCount) * VertexStreamZeroStride,
                 pVertexStreamZeroData, GL_STREAM_DRAW);
    bindVertices(layout, VertexSource{userBuffer_, 0, VertexStreamZeroStride});
    glDrawArrays(shape.mode, 0, static_cast<GLsizei>(shape.vertexCount));
    if (repeated)
        repeatedDraws_.drawn(*repeated, target);
    return D3D_OK;
}

} // namespace gfx
