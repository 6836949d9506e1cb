import { CalendarArrowDownIcon, CheckIcon, DatabaseBackupIcon, DownloadIcon, Loader2Icon, MenuIcon, MoonIcon, PanelLeftIcon, SearchIcon, SunIcon } from "lucide-react";
import { Fragment, useId } from "react";
import { Button } from "@/components/ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuGroup,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/components/ui/dropdown-menu";
import { OptionSelect } from "@/components/option-select";
import { Switch } from "@/components/ui/switch";
import {
  PRIORITY_FILTER_OPTIONS,
  SORT_OPTIONS,
  isPriorityFilter,
  isSortBy,
  type JobSettings,
} from "@/lib/view-settings";
import { SECTION_GROUPS, type FooterActions } from "./sidebar";
import type { Section } from "./ui-state";

/** The sidebar footer's items as menu items, with the same busy states. */
function FooterItems({ footer }: { footer: FooterActions }) {
  return (
    <DropdownMenuGroup>
      <DropdownMenuItem onSelect={footer.onToggleTheme}>
        {footer.theme === "dark" ? <SunIcon aria-hidden="true" /> : <MoonIcon aria-hidden="true" />}
        {footer.theme === "dark" ? "Light theme" : "Dark theme"}
      </DropdownMenuItem>
      <DropdownMenuItem disabled={footer.exporting} onSelect={footer.onExport}>
        {footer.exporting ? <Loader2Icon className="animate-spin" aria-hidden="true" /> : <DownloadIcon aria-hidden="true" />}
        {footer.exporting ? "Exporting…" : "Export to CSV"}
      </DropdownMenuItem>
      <DropdownMenuItem disabled={footer.exportingLeads} onSelect={footer.onExportLeads}>
        {footer.exportingLeads ? (
          <Loader2Icon className="animate-spin" aria-hidden="true" />
        ) : (
          <DownloadIcon aria-hidden="true" />
        )}
        {footer.exportingLeads ? "Exporting leads…" : "Export leads"}
      </DropdownMenuItem>
      <DropdownMenuItem disabled={footer.exportingCalendar} onSelect={footer.onExportCalendar}>
        {footer.exportingCalendar ? (
          <Loader2Icon className="animate-spin" aria-hidden="true" />
        ) : (
          <CalendarArrowDownIcon aria-hidden="true" />
        )}
        {footer.exportingCalendar ? "Exporting calendar…" : "Export calendar"}
      </DropdownMenuItem>
      <DropdownMenuItem onSelect={footer.onBackups}>
        <DatabaseBackupIcon aria-hidden="true" />
        Backups
      </DropdownMenuItem>
    </DropdownMenuGroup>
  );
}

/** Below 768 px, where the sidebar is hidden, the way to the other sections
 * and to the sidebar footer's items. */
function SectionsMenu({
  section,
  onSelect,
  onSearch,
  initiallyOpen,
  footer,
}: {
  section: Section;
  onSelect: (s: Section) => void;
  onSearch: () => void;
  initiallyOpen: boolean;
  footer?: FooterActions;
}) {
  const labelId = useId();
  return (
    <DropdownMenu defaultOpen={initiallyOpen}>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="sm" className="md:hidden" data-early="sections">
          <MenuIcon aria-hidden="true" />
          Sections
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start" className="w-48">
        <DropdownMenuItem onSelect={onSearch}>
          <SearchIcon aria-hidden="true" />
          <span className="flex-1">Search</span>
        </DropdownMenuItem>
        <DropdownMenuSeparator />
        {SECTION_GROUPS.map((group, i) => (
          <Fragment key={group.title}>
            {i > 0 && <DropdownMenuSeparator />}
            <DropdownMenuGroup aria-labelledby={`${labelId}-${i}`}>
              <DropdownMenuLabel id={`${labelId}-${i}`}>{group.title}</DropdownMenuLabel>
              {group.items.map((item) => (
                <DropdownMenuItem
                  key={item.section}
                  aria-current={item.section === section ? "page" : undefined}
                  onSelect={() => onSelect(item.section)}
                >
                  <item.icon aria-hidden="true" />
                  <span className="flex-1">{item.label}</span>
                  {item.section === section && <CheckIcon aria-hidden="true" />}
                </DropdownMenuItem>
              ))}
            </DropdownMenuGroup>
          </Fragment>
        ))}
        {footer && (
          <>
            <DropdownMenuSeparator />
            <FooterItems footer={footer} />
          </>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function ActiveOnly({ checked, onChange }: { checked: boolean; onChange: (on: boolean) => void }) {
  const id = useId();
  return (
    <div className="flex items-center gap-2">
      <Switch id={id} aria-label="active only" checked={checked} onCheckedChange={onChange} />
      <label htmlFor={id} className="cursor-pointer text-sm whitespace-nowrap">
        Active only
      </label>
    </div>
  );
}

/** The bar above the view: the sidebar toggle, then the tools of the
 * section (jobs board/table: sort, priority, active only; leads board/table:
 * active only). */
export function HeaderBar({
  section,
  onToggleSidebar,
  onSelectSection,
  onSearch,
  sectionsMenuOpen = false,
  footer,
  jobSettings,
  onJobSettings,
  leadActiveOnly,
  onLeadActiveOnly,
}: {
  section: Section;
  onToggleSidebar: () => void;
  onSelectSection: (s: Section) => void;
  /** Opens the search palette. */
  onSearch: () => void;
  /** Opens the Sections menu at once (it was clicked on the frame). */
  sectionsMenuOpen?: boolean;
  /** The sidebar footer's actions, offered in the Sections menu too. */
  footer?: FooterActions;
  jobSettings: JobSettings;
  onJobSettings: (patch: Partial<JobSettings>) => void;
  leadActiveOnly: boolean;
  onLeadActiveOnly: (on: boolean) => void;
}) {
  const jobsTools = section === "job-kanban" || section === "job-table";
  const leadsTools = section === "lead-kanban" || section === "lead-table";
  return (
    <header className="flex h-12 shrink-0 items-center gap-3 border-b px-3">
      <Button variant="ghost" size="icon-sm" onClick={onToggleSidebar} data-early="sidebar">
        <PanelLeftIcon />
        <span className="sr-only">Toggle Sidebar</span>
      </Button>
      <SectionsMenu
        section={section}
        onSelect={onSelectSection}
        onSearch={onSearch}
        initiallyOpen={sectionsMenuOpen}
        footer={footer}
      />
      {jobsTools && (
        <>
          <OptionSelect
            label="sort by"
            className="w-44"
            value={jobSettings.sortBy}
            options={SORT_OPTIONS}
            isValue={isSortBy}
            onChange={(sortBy) => onJobSettings({ sortBy })}
          />
          <OptionSelect
            label="filter by priority"
            className="w-40"
            value={jobSettings.priorityFilter}
            options={PRIORITY_FILTER_OPTIONS}
            isValue={isPriorityFilter}
            onChange={(priorityFilter) => onJobSettings({ priorityFilter })}
          />
          <ActiveOnly checked={jobSettings.activeOnly} onChange={(on) => onJobSettings({ activeOnly: on })} />
        </>
      )}
      {leadsTools && <ActiveOnly checked={leadActiveOnly} onChange={onLeadActiveOnly} />}
    </header>
  );
}
