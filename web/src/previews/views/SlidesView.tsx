// A PowerPoint deck drawn as 16:9 cards, one per slide, in order.
import type { Slide } from '../readers/pptx.ts';

/** The slides of a deck as cards with their titles, lines and numbers. */
export function SlidesView({ slides }: { readonly slides: readonly Slide[] }) {
  if (slides.length === 0) {
    return <p className="korvi-file-preview-note">This presentation has no slides.</p>;
  }
  return (
    <ol className="korvi-file-preview-slides" aria-label="Slides">
      {slides.map((slide, index) => (
        <li key={index} className="korvi-file-preview-slide">
          <h3 className="korvi-file-preview-slide-title">{slide.title ?? 'Untitled slide'}</h3>
          {slide.lines.length > 0 && (
            <ul className="korvi-file-preview-slide-lines">
              {slide.lines.map((line, i) => (
                <li key={i} data-level={Math.min(line.level, 8)}>
                  {line.text}
                </li>
              ))}
            </ul>
          )}
          <span className="korvi-file-preview-slide-number">
            {index + 1} / {slides.length}
          </span>
        </li>
      ))}
    </ol>
  );
}
