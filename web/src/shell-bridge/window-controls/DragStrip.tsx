import './window-controls.css';

/** A bare strip across the top of full-screen layouts by which the window can be moved. */
export function DragStrip() {
  return <div className="korvi-drag-strip" data-korvi-drag-region="" aria-hidden="true" />;
}
