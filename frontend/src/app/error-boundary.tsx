import { Component, type ErrorInfo, type ReactNode } from "react";
import { LoadFailure } from "@/components/load-failure";

/** Catches a render error in one view so the frame and the other sections
 * keep working. Reset by remounting (the frame keys it by section). */
export class ViewErrorBoundary extends Component<{ children: ReactNode }, { error: unknown }> {
  state = { error: null as unknown };

  static getDerivedStateFromError(error: unknown) {
    return { error };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(error, info.componentStack);
  }

  render() {
    if (this.state.error !== null) {
      return (
        <div className="p-8">
          <LoadFailure title="This view failed to draw" error={this.state.error} />
        </div>
      );
    }
    return this.props.children;
  }
}
