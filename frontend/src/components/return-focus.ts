import { useRef } from "react";

/** Focus handlers for a dialog opened without a trigger element: it notes
 * the element that had the focus when it opened (a card, a row, a button)
 * and gives the focus back to it on close, if that element is still there. */
export function useReturnFocus() {
  const opener = useRef<HTMLElement | null>(null);
  return {
    onOpenAutoFocus: () => {
      opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    },
    onCloseAutoFocus: (e: Event) => {
      e.preventDefault();
      if (opener.current?.isConnected) opener.current.focus();
    },
  };
}
