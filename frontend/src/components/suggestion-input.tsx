import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ComponentProps,
  type KeyboardEvent,
} from "react";
import { Input } from "@/components/ui/input";
import { listKey, visibleSuggestions } from "@/lib/suggestions";
import { cn } from "@/lib/utils";

/** Delay between losing focus and closing the list, so that a click on an
 * entry still lands. */
const BLUR_CLOSE_MS = 150;

export type SuggestionInputProps = Omit<ComponentProps<"input">, "value" | "onChange" | "type"> & {
  value: string;
  onValueChange: (text: string) => void;
  suggestions: readonly string[];
};

/** A text field with a filtered list of suggestions below it; free text is
 * allowed too. The list opens on focus and shows while it has entries; an
 * Enter that takes a highlighted entry is consumed (preventDefault), any
 * other Enter is left to the surrounding form. */
export function SuggestionInput({
  value,
  onValueChange,
  suggestions,
  className,
  onFocus,
  onBlur,
  onKeyDown,
  ...props
}: SuggestionInputProps) {
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState<number | null>(null);
  const closeTimer = useRef<number | undefined>(undefined);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const listId = useId();
  const optionId = (i: number) => `${listId}-option-${i}`;

  const visible = visibleSuggestions(suggestions, value);
  const displayed = open && visible.length > 0;
  const active = displayed && highlight !== null && highlight < visible.length ? highlight : null;

  useEffect(() => () => window.clearTimeout(closeTimer.current), []);

  // Inside a dialog the list hangs below the field in the dialog's own
  // scroll area; elsewhere it is fixed to the window, so that a scroll box
  // around the field (a table) does not cut it off.
  useLayoutEffect(() => {
    const input = inputRef.current;
    const list = listRef.current;
    if (!displayed || !input || !list) return;
    if (input.closest("[data-slot=dialog-content]")) {
      Object.assign(list.style, { position: "absolute", top: "100%", left: "0", width: "100%" });
      return;
    }
    const place = () => {
      const r = input.getBoundingClientRect();
      Object.assign(list.style, {
        position: "fixed",
        top: `${r.bottom}px`,
        left: `${r.left}px`,
        width: `${Math.max(r.width, 160)}px`,
      });
    };
    place();
    window.addEventListener("scroll", place, true);
    window.addEventListener("resize", place);
    return () => {
      window.removeEventListener("scroll", place, true);
      window.removeEventListener("resize", place);
    };
  }, [displayed]);

  useEffect(() => {
    if (active !== null) document.getElementById(optionId(active))?.scrollIntoView({ block: "nearest" });
    // optionId derives from listId, which never changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [active]);

  const take = (entry: string) => {
    onValueChange(entry);
    setOpen(false);
    setHighlight(null);
  };

  const handleKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const r = listKey({ open: displayed, highlight: active }, e.key, visible.length);
    if (r.consumed) {
      e.preventDefault();
      setOpen(r.state.open);
      setHighlight(r.state.highlight);
      const entry = r.take === null ? undefined : visible[r.take];
      if (entry !== undefined) take(entry);
    }
    onKeyDown?.(e);
  };

  return (
    <div className="relative w-full">
      <Input
        ref={inputRef}
        role="combobox"
        aria-autocomplete="list"
        aria-expanded={displayed}
        aria-controls={displayed ? listId : undefined}
        aria-activedescendant={active === null ? undefined : optionId(active)}
        autoComplete="off"
        value={value}
        className={className}
        onChange={(e) => {
          onValueChange(e.target.value);
          setHighlight(null);
        }}
        onFocus={(e) => {
          window.clearTimeout(closeTimer.current);
          setOpen(true);
          setHighlight(null);
          onFocus?.(e);
        }}
        onBlur={(e) => {
          window.clearTimeout(closeTimer.current);
          closeTimer.current = window.setTimeout(() => {
            setOpen(false);
            setHighlight(null);
          }, BLUR_CLOSE_MS);
          onBlur?.(e);
        }}
        onKeyDown={handleKeyDown}
        {...props}
      />
      {displayed && (
        <ul
          ref={listRef}
          id={listId}
          role="listbox"
          data-slot="suggestion-list"
          className="z-50 mt-1 max-h-48 overflow-y-auto rounded-md border bg-popover p-1 text-sm text-popover-foreground shadow-md"
        >
          {visible.map((entry, i) => (
            <li
              key={entry}
              id={optionId(i)}
              role="option"
              aria-selected={i === active}
              // Keep the focus in the field, so the click lands before the
              // blur closes the list.
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => take(entry)}
              className={cn(
                "cursor-pointer truncate rounded-sm px-2 py-1.5 hover:bg-accent hover:text-accent-foreground",
                i === active && "bg-accent text-accent-foreground",
              )}
            >
              {entry}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

/** For a dialog's onEscapeKeyDown: an Escape pressed in a suggestion field
 * whose list is displayed closes only that list, not the dialog. */
export function keepDialogForOpenList(e: globalThis.KeyboardEvent): void {
  const target = e.target;
  if (target instanceof Element && target.matches("[role=combobox][aria-expanded=true]")) e.preventDefault();
}
