// The motion blur of the spectrum sphere, drawn at 256 x 256.
//
// Pass 0 draws the lines of every copy of the sphere into RT_Tex: the line
// colour where a line is, and in alpha how much of the pixel the lines
// cover. Pass 1 lays these lines over the accumulation so far, Sum_Tex,
// faded by one step, into a second texture; the renderer lets the two take
// turns as Sum_Tex. Colours stay unpremultiplied and only alpha fades, so
// the accumulation can be laid over the window with its own alpha: where
// nothing was drawn it is transparent and the cover shows as it is.
//
// The renderer clips every pass to where lines were drawn in the last 24
// frames: a fully covered pixel must fade to nothing within them, as it
// does in 17 folds with Kept and Step below.
//
// Pass 1 reads the texels under its pixel with texelFetch: the same
// texel point sampling at its centre gives, for less work per pixel. The
// viewport sizes stay declared for the renderer, which sets them.

texture RT_Tex address = clamp
texture Sum_Tex address = clamp
matrix matWorldViewProjection
vector color
float fInverseViewportWidth
float fInverseViewportHeight

technique MotionBlur

pass 0
state AlphaBlendEnable = true
state SeparateAlphaBlendEnable = true
// Every copy has the same colour; coverage builds up like layers of tissue.
state SrcBlend = One
state DestBlend = Zero
state SrcBlendAlpha = One
state DestBlendAlpha = InvSrcAlpha
vertex
void main() {
    gl_Position = gfxFromClip(matWorldViewProjection * vec4(gfxPosition.xyz, 1.0));
}
end
fragment
out vec4 fragColor;
void main() {
    fragColor = color;
}
end

pass 1
state AlphaBlendEnable = false
vertex
void main() {
    gl_Position = gfxFromPixels(gfxPosition);
}
end
fragment
out vec4 fragColor;
// The share of the accumulation's coverage kept from one frame to the next,
// and a last step that lets a faded pixel reach zero: with rounding to
// 8 bits, scaling alone would leave it at 1/255 for ever.
const float Kept = 0.75;
const float Step = 1.0 / 255.0;
void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 lines = texelFetch(RT_Tex, texel, 0);
    vec4 sum = texelFetch(Sum_Tex, texel, 0);
    float old = max(sum.a * Kept - Step, 0.0) * (1.0 - lines.a);
    float alpha = lines.a + old;
    vec3 colour = alpha > 0.0 ? (lines.rgb * lines.a + sum.rgb * old) / alpha : vec3(0.0);
    fragColor = vec4(colour, alpha);
}
end
