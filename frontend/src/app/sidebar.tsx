import {
  CalendarArrowDownIcon,
  DatabaseBackupIcon,
  DownloadIcon,
  KanbanIcon,
  LayoutDashboardIcon,
  Loader2Icon,
  MoonIcon,
  SearchIcon,
  SunIcon,
  TableIcon,
  type LucideIcon,
} from "lucide-react";
import type { ComponentProps } from "react";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";
import type { Theme } from "@/lib/prefs";
import { cn } from "@/lib/utils";
import type { Section } from "./ui-state";

/** The six sections in two groups, as the sidebar and the narrow window's
 * section menu list them. */
export const SECTION_GROUPS: {
  title: string;
  /** What Ctrl+N adds while one of the group's sections is shown. */
  adds: string;
  items: { section: Section; label: string; icon: LucideIcon }[];
}[] = [
  {
    title: "Jobs",
    adds: "an application",
    items: [
      { section: "job-dashboard", label: "Dashboard", icon: LayoutDashboardIcon },
      { section: "job-kanban", label: "Kanban", icon: KanbanIcon },
      { section: "job-table", label: "Table", icon: TableIcon },
    ],
  },
  {
    title: "Leads",
    adds: "a lead",
    items: [
      { section: "lead-dashboard", label: "Dashboard", icon: LayoutDashboardIcon },
      { section: "lead-kanban", label: "Kanban", icon: KanbanIcon },
      { section: "lead-table", label: "Table", icon: TableIcon },
    ],
  },
];

const ITEM_CLASSES =
  "flex h-8 w-full cursor-pointer items-center gap-2 overflow-hidden rounded-md p-2 text-left text-sm text-sidebar-foreground outline-none transition-colors hover:bg-sidebar-accent hover:text-sidebar-accent-foreground focus-visible:ring-2 focus-visible:ring-sidebar-ring disabled:pointer-events-none disabled:opacity-50";

/** One sidebar button: icon and label; while the sidebar is collapsed only
 * the icon shows and the tooltip names it. */
function SidebarItem({
  open,
  icon: Icon,
  label,
  tooltip,
  active = false,
  spin = false,
  ...props
}: ComponentProps<"button"> & {
  open: boolean;
  icon: LucideIcon;
  label: string;
  tooltip: string;
  active?: boolean;
  spin?: boolean;
}) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <button
          type="button"
          data-slot="sidebar-item"
          data-active={active}
          aria-current={active ? "page" : undefined}
          className={cn(
            ITEM_CLASSES,
            "data-[active=true]:bg-sidebar-accent data-[active=true]:font-medium data-[active=true]:text-sidebar-accent-foreground",
          )}
          {...props}
        >
          <Icon className={cn("size-4 shrink-0", spin && "animate-spin")} aria-hidden="true" />
          <span className="truncate">{label}</span>
        </button>
      </TooltipTrigger>
      <TooltipContent side="right" align="center" hidden={open}>
        {tooltip}
      </TooltipContent>
    </Tooltip>
  );
}

/** What the sidebar's footer offers (the narrow window's Sections menu
 * offers the same). */
export interface FooterActions {
  theme: Theme;
  onToggleTheme: () => void;
  exporting: boolean;
  onExport: () => void;
  exportingLeads: boolean;
  onExportLeads: () => void;
  exportingCalendar: boolean;
  onExportCalendar: () => void;
  onBackups: () => void;
}

/** Shows what a click will do. Icon and label follow the "dark" class on
 * <html>, so the prerendered frame is right in both themes. */
function ThemeItem({ open, theme, onClick }: { open: boolean; theme: Theme; onClick: () => void }) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <button type="button" data-slot="sidebar-item" data-early="theme" className={ITEM_CLASSES} onClick={onClick}>
          <MoonIcon className="size-4 shrink-0 dark:hidden" aria-hidden="true" />
          <SunIcon className="hidden size-4 shrink-0 dark:block" aria-hidden="true" />
          <span className="truncate dark:hidden">Dark theme</span>
          <span className="hidden truncate dark:inline">Light theme</span>
        </button>
      </TooltipTrigger>
      <TooltipContent side="right" align="center" hidden={open}>
        {theme === "light" ? "Switch to dark theme" : "Switch to light theme"}
      </TooltipContent>
    </Tooltip>
  );
}

/** The fixed sidebar: the search item, the two section groups, then the
 * theme item and the export items in its footer. 16rem open, a 3rem icon
 * strip collapsed; not shown at all below 768 px. */
export function Sidebar({
  open,
  section,
  onSelect,
  onSearch,
  theme,
  onToggleTheme,
  exporting,
  onExport,
  exportingLeads,
  onExportLeads,
  exportingCalendar,
  onExportCalendar,
  onBackups,
}: FooterActions & {
  open: boolean;
  section: Section;
  onSelect: (s: Section) => void;
  onSearch: () => void;
}) {
  // The width follows the "sidebar-open" class on <html> (set before first
  // paint by /theme.js, then kept by useSidebar), so the prerendered frame
  // already has the right shape.
  const width = "w-12 [.sidebar-open_&]:w-64";
  return (
    <>
      {/* Holds the sidebar's room in the flow; the sidebar itself is fixed. */}
      <div aria-hidden="true" className={cn("hidden shrink-0 transition-[width] duration-200 ease-linear md:block", width)} />
      <aside
        data-slot="sidebar"
        data-state={open ? "expanded" : "collapsed"}
        aria-label="Sidebar"
        className={cn(
          "fixed inset-y-0 left-0 z-10 hidden flex-col overflow-hidden border-r border-sidebar-border bg-sidebar text-sidebar-foreground transition-[width] duration-200 ease-linear md:flex",
          width,
        )}
      >
        <div className="border-b border-sidebar-border p-2">
          <SidebarItem open={open} icon={SearchIcon} label="Search" tooltip="Search (Ctrl+K)" onClick={onSearch} />
        </div>
        <nav aria-label="Sections" className="flex min-h-0 flex-1 flex-col gap-2 overflow-y-auto overflow-x-hidden p-2">
          {SECTION_GROUPS.map((group) => (
            <div key={group.title} role="group" aria-labelledby={`sidebar-group-${group.title}`} className="flex flex-col gap-1">
              <div
                id={`sidebar-group-${group.title}`}
                className="flex h-8 shrink-0 items-center px-2 text-xs font-medium whitespace-nowrap text-sidebar-foreground/70 opacity-0 transition-opacity duration-200 ease-linear [.sidebar-open_&]:opacity-100"
              >
                {group.title}
              </div>
              {group.items.map((item) => (
                <SidebarItem
                  key={item.section}
                  open={open}
                  icon={item.icon}
                  label={item.label}
                  tooltip={`${item.label} (Ctrl+N adds ${group.adds})`}
                  active={section === item.section}
                  data-early="section"
                  data-section={item.section}
                  onClick={() => onSelect(item.section)}
                />
              ))}
            </div>
          ))}
        </nav>
        <div data-slot="sidebar-footer" className="flex flex-col gap-1 border-t border-sidebar-border p-2">
          <ThemeItem open={open} theme={theme} onClick={onToggleTheme} />
          <SidebarItem
            open={open}
            icon={exporting ? Loader2Icon : DownloadIcon}
            spin={exporting}
            label={exporting ? "Exporting…" : "Export to CSV"}
            tooltip="Export to CSV"
            disabled={exporting}
            onClick={onExport}
          />
          <SidebarItem
            open={open}
            icon={exportingLeads ? Loader2Icon : DownloadIcon}
            spin={exportingLeads}
            label={exportingLeads ? "Exporting leads…" : "Export leads"}
            tooltip="Export leads"
            disabled={exportingLeads}
            onClick={onExportLeads}
          />
          <SidebarItem
            open={open}
            icon={exportingCalendar ? Loader2Icon : CalendarArrowDownIcon}
            spin={exportingCalendar}
            label={exportingCalendar ? "Exporting calendar…" : "Export calendar"}
            tooltip="Export calendar"
            disabled={exportingCalendar}
            onClick={onExportCalendar}
          />
          <SidebarItem open={open} icon={DatabaseBackupIcon} label="Backups" tooltip="Backups" onClick={onBackups} />
        </div>
      </aside>
    </>
  );
}
