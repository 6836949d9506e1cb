// Records as the backend sends them and the inputs the page sends back.
import { orNull, type NullableText } from "./nullable";

export interface JobApplication {
  id: number;
  company_name: string;
  position: string;
  source_platform: NullableText;
  job_url: NullableText;
  location_type: NullableText;
  employment_type: NullableText;
  status: string;
  applied_date: string;
  last_update_date: NullableText;
  next_action_date: NullableText;
  cv_version: NullableText;
  cover_letter_note: NullableText;
  highlighted_project: NullableText;
  salary_range: NullableText;
  priority: NullableText;
  contact_name: NullableText;
  contact_channel: NullableText;
  notes: NullableText;
  created_at: string;
  updated_at: string;
  city: NullableText;
}

/** Input of CreateJobApplication and UpdateJobApplication; every key is
 * always sent, absent optional values as null. */
export interface JobApplicationInput {
  CompanyName: string;
  Position: string;
  SourcePlatform: string | null;
  JobURL: string | null;
  LocationType: string | null;
  City: string | null;
  EmploymentType: string | null;
  Status: string;
  AppliedDate: string;
  NextActionDate: string | null;
  CVVersion: string | null;
  CoverLetterNote: string | null;
  HighlightedProject: string | null;
  SalaryRange: string | null;
  Priority: string | null;
  ContactName: string | null;
  ContactChannel: string | null;
  Notes: string | null;
}

export interface InterviewRound {
  id: number;
  job_application_id: number;
  round_type: string;
  round_date: NullableText;
  result: NullableText;
  notes: NullableText;
  created_at: string;
}

export interface InterviewRoundInput {
  RoundType: string;
  RoundDate: string | null;
  Result: string | null;
  Notes: string | null;
}

export interface Lead {
  id: number;
  business_name: string;
  category: NullableText;
  location: NullableText;
  contact_channel: NullableText;
  contact_handle: NullableText;
  source: NullableText;
  project_type: NullableText;
  status: string;
  deal_value: NullableText;
  next_follow_up_date: NullableText;
  notes: NullableText;
  last_update_date: NullableText;
  created_at: string;
  updated_at: string;
}

export interface LeadInput {
  BusinessName: string;
  Category: string | null;
  Location: string | null;
  ContactChannel: string | null;
  ContactHandle: string | null;
  Source: string | null;
  ProjectType: string | null;
  Status: string;
  DealValue: string | null;
  NextFollowUpDate: string | null;
  Notes: string | null;
}

/** The full input of a stored application: every key, empty optional
 * texts as null. Updates always send it whole. */
export function applicationInput(a: JobApplication): JobApplicationInput {
  return {
    CompanyName: a.company_name,
    Position: a.position,
    SourcePlatform: orNull(a.source_platform),
    JobURL: orNull(a.job_url),
    LocationType: orNull(a.location_type),
    City: orNull(a.city),
    EmploymentType: orNull(a.employment_type),
    Status: a.status,
    AppliedDate: a.applied_date,
    NextActionDate: orNull(a.next_action_date),
    CVVersion: orNull(a.cv_version),
    CoverLetterNote: orNull(a.cover_letter_note),
    HighlightedProject: orNull(a.highlighted_project),
    SalaryRange: orNull(a.salary_range),
    Priority: orNull(a.priority),
    ContactName: orNull(a.contact_name),
    ContactChannel: orNull(a.contact_channel),
    Notes: orNull(a.notes),
  };
}

/** The full input of a stored lead: all eleven keys, empty optional texts
 * as null. */
export function leadInput(l: Lead): LeadInput {
  return {
    BusinessName: l.business_name,
    Category: orNull(l.category),
    Location: orNull(l.location),
    ContactChannel: orNull(l.contact_channel),
    ContactHandle: orNull(l.contact_handle),
    Source: orNull(l.source),
    ProjectType: orNull(l.project_type),
    Status: l.status,
    DealValue: orNull(l.deal_value),
    NextFollowUpDate: orNull(l.next_follow_up_date),
    Notes: orNull(l.notes),
  };
}

/** An application input with its required texts given and every optional
 * key null (or as `fields` sets it), keys in the input's order. */
export function newApplicationInput(
  fields: Pick<JobApplicationInput, "CompanyName" | "Position" | "Status" | "AppliedDate"> & Partial<JobApplicationInput>,
): JobApplicationInput {
  const blank: JobApplicationInput = {
    CompanyName: "",
    Position: "",
    SourcePlatform: null,
    JobURL: null,
    LocationType: null,
    City: null,
    EmploymentType: null,
    Status: "",
    AppliedDate: "",
    NextActionDate: null,
    CVVersion: null,
    CoverLetterNote: null,
    HighlightedProject: null,
    SalaryRange: null,
    Priority: null,
    ContactName: null,
    ContactChannel: null,
    Notes: null,
  };
  return { ...blank, ...fields };
}

/** A lead input with its required texts given and every optional key null
 * (or as `fields` sets it), keys in the input's order. */
export function newLeadInput(fields: Pick<LeadInput, "BusinessName" | "Status"> & Partial<LeadInput>): LeadInput {
  const blank: LeadInput = {
    BusinessName: "",
    Category: null,
    Location: null,
    ContactChannel: null,
    ContactHandle: null,
    Source: null,
    ProjectType: null,
    Status: "",
    DealValue: null,
    NextFollowUpDate: null,
    Notes: null,
  };
  return { ...blank, ...fields };
}

/** One step of a record's status history, oldest first; from_status is null
 * on the first row, written when the record was created. changed_on is the
 * local calendar date, changed_at the UTC time stamp. */
export interface StatusChange {
  id: number;
  from_status: string | null;
  to_status: string;
  changed_on: string;
  changed_at: string;
}

/** A row of the list of every application's status changes. */
export interface ApplicationStatusChange extends StatusChange {
  job_application_id: number;
}

/** A row of the list of every lead's status changes. */
export interface LeadStatusChange extends StatusChange {
  lead_id: number;
}
